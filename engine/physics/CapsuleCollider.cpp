/*
 * Describes the capsule's center, radius, height and direction on top of Collider's fields.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void CapsuleCollider::Describe(ClassBuilder<CapsuleCollider>& c) {
    c.Inherits<Collider>();
    ENG_FIELDS(c, center, radius, height, direction);
}

}  // namespace eng
