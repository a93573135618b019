/*
 * Ties a collider to its world's physics while enabled and answers questions about its shape.
 * worldShape is computed from the transform on each call, not taken from the physics record, so
 * bounds and the closest-point calls see a move made since the last sync.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

WorldShape Collider::worldShape() const { return MakeWorldShape(localShape(), transform().localToWorld()); }

Aabb Collider::bounds() const { return worldShape().bounds; }

Vec3 Collider::ClosestPointOnBounds(Vec3 point) const { return bounds().ClosestPoint(point); }

Vec3 Collider::ClosestPoint(Vec3 point) const { return ShapeClosestPoint(worldShape(), point); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

bool Collider::CompareTag(const std::string& tag) const { return gameObject().CompareTag(tag); }

void Collider::OnEnable() { Physics::Of(world()).Add(*this); }

void Collider::OnDisable() {
    // physics_ is already null when Physics has removed the collider itself, as it does for
    // destroyed ones during a sync.
    if (physics_) physics_->Remove(*this);
}

void Collider::Describe(ClassBuilder<Collider>& c) { ENG_FIELDS(c, isTrigger); }

}  // namespace eng
