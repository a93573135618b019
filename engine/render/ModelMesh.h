#pragma once
// Triangle meshes of the unit shapes and of whole models, for front ends to upload:
//   box       1 × 1 × 1
//   sphere    diameter 1 (a once-split icosahedron: 80 facets)
//   cylinder  diameter 1, height 1
//   cone      base diameter 1 at y = -0.5, tip at y = 0.5
//   capsule   diameter 1, height 2
//   plane     10 × 10 at y = 0, facing +Y
//   rock      the sphere's 80 facets with its corners jittered (Model.h)
// all centred on the origin. Every triangle has vertices of its own carrying the
// face's normal, so the shapes show as flat facets; each face also gets a fixed
// shade near 1, so that facets which face the same way still read as separate.
// Only integer hashing and correctly rounded float operations decide where a
// boulder's corners go, so every compiler and library builds the same boulder.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Model.h"

namespace eng {

struct ModelVertex {
    Vec3 position;
    Vec3 normal;
    float shade;
    Vec3 color;  // the part's colour (sRGB); white for a bare shape
};

struct ModelMesh {
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
    Vec3 boundsMin, boundsMax;

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// A unit shape in white; jitter and seed shape a rock only.
ModelMesh BuildShapeMesh(ModelShape shape, float jitter = 0, uint32_t seed = 0);
// Every part of the model in its place and colour, as one mesh.
ModelMesh BuildModelMesh(const Model& model);

// The 32-bit mix behind the jitter: a fixed function of its input on every build.
uint32_t ModelHash(uint32_t x);

}  // namespace eng
