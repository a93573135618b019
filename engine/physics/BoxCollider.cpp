/*
 * Describes the box's center and size on top of Collider's fields.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void BoxCollider::Describe(ClassBuilder<BoxCollider>& c) {
    c.Inherits<Collider>();
    ENG_FIELDS(c, center, size);
}

}  // namespace eng
