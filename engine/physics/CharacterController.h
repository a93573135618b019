#pragma once
// A walking capsule, upright along the object's Y axis. Move slides it along the
// solid colliders of other objects; it has no gravity of its own, and surfaces
// under it no steeper than slopeLimit never push it (the game keeps it on the
// ground, e.g. with a ray cast down), so the ground never blocks a walk. A
// character put inside a collider (a teleport, a load) leaves it sideways at its
// next Move, even one of zero length, never up or down through the collider.

#include <cstdint>

#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"

namespace eng {

enum CollisionFlags : uint8_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

class CharacterController : public Collider {
public:
    static void Describe(ClassBuilder<CharacterController>& c);
    Tracked<Vec3> center{};
    Tracked<float> radius = 0.5f;
    Tracked<float> height = 2.0f;
    float slopeLimit = 45;    // degrees
    float skinWidth = 0.02f;  // contacts this close count as touching

    // Moves by `motion` (world units), sliding along what it meets; returns the
    // CollisionFlags of the contacts on the way.
    uint8_t Move(Vec3 motion);

    bool isGrounded() const { return (collisionFlags_ & kCollidedBelow) != 0; }
    uint8_t collisionFlags() const { return collisionFlags_; }
    // The last move divided by the frame's delta time.
    Vec3 velocity() const { return velocity_; }

    LocalShape localShape() const override {
        LocalShape s;
        s.kind = ShapeKind::Capsule;
        s.axis = 1;
        s.center = center;
        s.radius = radius;
        s.height = height;
        return s;
    }

private:
    uint8_t collisionFlags_ = kCollidedNone;
    Vec3 velocity_{};
};

}  // namespace eng
