/*
 * Colours the point's Locator on request; an object without one is left as it is, and isTaken
 * keeps its value.
 */
#include "game/defence/AttackPoint.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/defence/Locator.h"

namespace game {

void AttackPoint::Reset() {
    if (Locator* l = gameObject().GetComponent<Locator>()) l->color = {1, 0, 0, 1};
}

void AttackPoint::Describe(eng::ClassBuilder<AttackPoint>& c) {
    ENG_FIELDS(c, isTaken);
    ENG_METHODS(c, Reset);
}

}  // namespace game
