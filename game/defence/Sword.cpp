/*
 * Builds a PathFollow with the sword's defaults, assigned in the body because an initializer list
 * cannot name inherited members.
 */
#include "game/defence/Sword.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

Sword::Sword() {
    runTrigger = "Sword Run";
    attackFlag = "Sword Attack";
    bodyHeight = 4.55f;
    freezeOnDeath = true;
}

void Sword::Describe(eng::ClassBuilder<Sword>& c) { c.Inherits<PathFollow>(); }

}  // namespace game
