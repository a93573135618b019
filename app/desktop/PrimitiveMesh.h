#pragma once
// The primitive shapes of MeshRenderer as meshes (sizes in engine/render/ModelMesh.h:
// the village's trunks are cylinders scaled (0.5, 2, 0.5) at y = 1, a body is a
// capsule scaled 0.9 at y = 0.9, so that both stand on the ground).

#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelMesh.h"

namespace stackstead {

using MeshVertex = eng::ModelVertex;
using PrimitiveMesh = eng::ModelMesh;

PrimitiveMesh BuildPrimitiveMesh(eng::PrimitiveShape shape);

}  // namespace stackstead
