#pragma once
// A primitive shape drawn in a colour. Shapes are unit sized and centred (a box of
// side 1, a sphere of diameter 1, a cylinder or cone of height 1 and diameter 1, a
// capsule of height 2 and diameter 1, a plane of 10 × 10 facing +Y) and take their
// size from the object's scale.

#include "engine/render/Renderer.h"
#include "engine/scene/Describe.h"

namespace eng {

enum class PrimitiveShape { Box, Sphere, Cylinder, Capsule, Cone, Plane };

const char* PrimitiveShapeName(PrimitiveShape shape);

class MeshRenderer : public Renderer {
public:
    static void Describe(ClassBuilder<MeshRenderer>& c);
    PrimitiveShape shape = PrimitiveShape::Box;
    Color color{1, 1, 1, 1};
    bool castShadows = true;

    // The shape's half extents in its object's local space.
    static Vec3 LocalHalfExtents(PrimitiveShape shape);
};

}  // namespace eng
