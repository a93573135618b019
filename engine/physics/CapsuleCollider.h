#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"

namespace eng {

enum class CapsuleAxis { X = 0, Y = 1, Z = 2 };

// `height` is end to end, caps included; a height below twice the radius leaves a
// sphere. The height follows the scale along the axis, the radius the larger of
// the other two.
class CapsuleCollider : public Collider {
public:
    static void Describe(ClassBuilder<CapsuleCollider>& c);
    Tracked<Vec3> center{};
    Tracked<float> radius = 0.5f;
    Tracked<float> height = 2.0f;
    Tracked<CapsuleAxis> direction = CapsuleAxis::Y;

    LocalShape localShape() const override {
        LocalShape s;
        s.kind = ShapeKind::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.axis = static_cast<int>(direction.get());
        return s;
    }
};

}  // namespace eng
