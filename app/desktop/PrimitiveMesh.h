#pragma once
// Low-poly triangle meshes of the primitive shapes, centred on the object's origin:
//   box       1 × 1 × 1
//   sphere    diameter 1 (a once-split icosahedron: 80 facets)
//   cylinder  diameter 1, height 1 (the village's trunks are scaled (0.5, 2, 0.5) at y = 1,
//             so they stand on the ground)
//   cone      base diameter 1 at y = -0.5, tip at y = 0.5
//   capsule   diameter 1, height 2 (a body scaled 0.9 at y = 0.9 stands on the ground)
//   plane     10 × 10 at y = 0, facing +Y
// Every triangle has vertices of its own carrying the face's normal, so the shapes
// show as flat facets; each face also gets a fixed shade near 1, so that facets
// which face the same way still read as separate.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace stackstead {

struct MeshVertex {
    eng::Vec3 position;
    eng::Vec3 normal;
    float shade;
};

struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside

    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

PrimitiveMesh BuildPrimitiveMesh(eng::PrimitiveShape shape);

}  // namespace stackstead
