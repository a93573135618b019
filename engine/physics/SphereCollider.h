#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"

namespace eng {

// The radius is scaled by the largest of the object's scale factors.
class SphereCollider : public Collider {
public:
    static void Describe(ClassBuilder<SphereCollider>& c);
    Tracked<Vec3> center{};
    Tracked<float> radius = 0.5f;

    LocalShape localShape() const override {
        LocalShape s;
        s.kind = ShapeKind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
};

}  // namespace eng
