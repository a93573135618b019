#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};

    LocalShape localShape() const override {
        LocalShape s;
        s.kind = ShapeKind::Box;
        s.center = center;
        s.size = size;
        return s;
    }
};

}  // namespace eng
