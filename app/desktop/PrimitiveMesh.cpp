/*
 * Maps each primitive shape of a MeshRenderer to the engine's model mesh of the same shape.
 */
#include "app/desktop/PrimitiveMesh.h"

namespace stackstead {

PrimitiveMesh BuildPrimitiveMesh(eng::PrimitiveShape shape) {
    switch (shape) {
        case eng::PrimitiveShape::Box:
            return eng::BuildShapeMesh(eng::ModelShape::Box);
        case eng::PrimitiveShape::Sphere:
            return eng::BuildShapeMesh(eng::ModelShape::Sphere);
        case eng::PrimitiveShape::Cylinder:
            return eng::BuildShapeMesh(eng::ModelShape::Cylinder);
        case eng::PrimitiveShape::Capsule:
            return eng::BuildShapeMesh(eng::ModelShape::Capsule);
        case eng::PrimitiveShape::Cone:
            return eng::BuildShapeMesh(eng::ModelShape::Cone);
        case eng::PrimitiveShape::Plane:
            return eng::BuildShapeMesh(eng::ModelShape::Plane);
    }
    // Reached by a value outside the enumeration, which gives an empty mesh; with no default case,
    // compilers can warn of a shape left out above.
    return {};
}

}  // namespace stackstead
