#pragma once
// A body moved by the physics step: gravity and its velocity carry it unless it is
// kinematic (then the game moves it). Bodies do not push each other.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace eng {

class Physics;

enum class ForceMode {
    Force,          // mass-scaled, spread over the next step
    Acceleration,   // spread over the next step, mass ignored
    Impulse,        // mass-scaled, at once
    VelocityChange  // at once, mass ignored
};

class Rigidbody : public Component {
public:
    static void Describe(ClassBuilder<Rigidbody>& c);
    float mass = 1;
    float drag = 0;  // velocity lost per second, as a fraction
    bool useGravity = true;
    bool isKinematic = false;
    Vec3 velocity{};

    // A kinematic body ignores forces; a body of mass zero or below refuses
    // mass-scaled ones (with a warning) rather than flying off at infinite speed.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    Vec3 position() const;

    void OnEnable() override;
    void OnDisable() override;

    // One physics step of `dt` seconds.
    void Integrate(float dt, Vec3 gravity);

private:
    friend class Physics;
    Physics* physics_ = nullptr;
    int index_ = -1;
    Vec3 pendingAcceleration_{};
};

}  // namespace eng
