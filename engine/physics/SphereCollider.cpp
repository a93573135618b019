/*
 * Describes a sphere collider's centre and radius on top of the fields it inherits.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void SphereCollider::Describe(ClassBuilder<SphereCollider>& c) {
    c.Inherits<Collider>();
    ENG_FIELDS(c, center, radius);
}

}  // namespace eng
