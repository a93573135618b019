/*
 * Fills in PathFollow's defaults for one enemy kind; Describe inherits PathFollow's registration
 * and adds no fields.
 */
#include "game/defence/Cudgel.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

Cudgel::Cudgel() {
    runTrigger = "Cudgel Run";
    attackFlag = "Cudgel Attack";
    bodyHeight = 4.55f;
    freezeOnDeath = true;
}

void Cudgel::Describe(eng::ClassBuilder<Cudgel>& c) { c.Inherits<PathFollow>(); }

}  // namespace game
