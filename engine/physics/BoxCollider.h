/*
 * Hands physics a box shape built afresh from two tracked fields.
 */
#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"

namespace eng {

class BoxCollider : public Collider {
public:
    static void Describe(ClassBuilder<BoxCollider>& c);
    // Physics may compare only the bytes from center through size; a shape field outside them
    // could change unnoticed.
    Tracked<Vec3> center{};
    Tracked<Vec3> size = Vec3{1, 1, 1};

    LocalShape localShape() const override {
        LocalShape s;
        s.kind = ShapeKind::Box;
        s.center = center;
        s.size = size;
        return s;
    }
};

}  // namespace eng
