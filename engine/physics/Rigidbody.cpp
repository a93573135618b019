/*
 * Turns forces into velocity and velocity into movement. Impulses and velocity changes alter
 * velocity at once; other modes add up until Integrate spends them. Enabling joins the world's
 * Physics, disabling leaves it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (isKinematic) return;
    bool scaled = mode == ForceMode::Force || mode == ForceMode::Impulse;
    // Written as a negation so that a NaN mass is refused too.
    if (scaled && !(mass > 0)) {
        Log::Warning("Rigidbody on " + gameObject().path() + ": mass must be above zero; force ignored");
        return;
    }
    Vec3 change = scaled ? force / mass : force;
    if (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)
        velocity += change;
    else
        pendingAcceleration_ += change;
}

Vec3 Rigidbody::position() const { return transform().position(); }

void Rigidbody::OnEnable() { Physics::Of(world()).Add(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

void Rigidbody::Integrate(float dt, Vec3 gravity) {
    Vec3 acceleration = pendingAcceleration_;
    // Cleared before the kinematic check, so forces queued earlier cannot resurface once the body
    // stops being kinematic.
    pendingAcceleration_ = {};
    if (isKinematic) return;
    if (useGravity) acceleration += gravity;
    velocity += acceleration * dt;
    // Dividing keets the factor positive at high drag: drag 100 with dt 0.02 gives 1/3, where 1 -
    // drag * dt would give -1 and reverse the motion.
    if (drag > 0) velocity *= 1.0f / (1.0f + drag * dt);
    if (velocity.SqrLength() == 0) return;
    Transform& t = transform();
    t.SetPosition(t.position() + velocity * dt);
}

void Rigidbody::Describe(ClassBuilder<Rigidbody>& c) { ENG_FIELDS(c, mass, drag, useGravity, isKinematic, velocity); }

}  // namespace eng
