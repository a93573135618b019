/*
 * Names the primitive shapes, gives their half extents before the object's scale applies, and
 * describes the renderer's fields on top of those of Renderer.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

const char* PrimitiveShapeName(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
            return "Box";
        case PrimitiveShape::Sphere:
            return "Sphere";
        case PrimitiveShape::Cylinder:
            return "Cylinder";
        case PrimitiveShape::Capsule:
            return "Capsule";
        case PrimitiveShape::Cone:
            return "Cone";
        case PrimitiveShape::Plane:
            return "Plane";
    }
    // Reached only by a value outside the enum.
    return "?";
}

Vec3 MeshRenderer::LocalHalfExtents(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
        case PrimitiveShape::Sphere:
        case PrimitiveShape::Cylinder:
        case PrimitiveShape::Cone:
            return {0.5f, 0.5f, 0.5f};
        case PrimitiveShape::Capsule:
            // Half spheres of radius 0.5 cap a straight part of height 1, so the capsule reaches 1
            // up and down.
            return {0.5f, 1, 0.5f};
        case PrimitiveShape::Plane:
            // The plane is flat: code that divides by an extent must allow for 0 here.
            return {5, 0, 5};
    }
    return {};
}

void MeshRenderer::Describe(ClassBuilder<MeshRenderer>& c) {
    c.Inherits<Renderer>();
    ENG_FIELDS(c, shape, color, castShadows);
}

}  // namespace eng
