#pragma once
// Triangle meshes of the primitive shapes, centred on the object's origin:
//   box       1 × 1 × 1
//   sphere    diameter 1
//   cylinder  diameter 1, height 1 (the village's trunks are scaled (0.5, 2, 0.5) at y = 1,
//             so they stand on the ground)
//   cone      base diameter 1 at y = -0.5, tip at y = 0.5
//   capsule   diameter 1, height 2 (a body scaled 0.9 at y = 0.9 stands on the ground)
//   plane     10 × 10 at y = 0, facing +Y

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace stackstead {

struct MeshVertex {
    eng::Vec3 position;
    eng::Vec3 normal;
};

struct PrimitiveMesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

PrimitiveMesh BuildPrimitiveMesh(eng::PrimitiveShape shape);

}  // namespace stackstead
