/*
 * Describes Stone to the engine as nothing beyond its base Rock.
 */
#include "game/resources/Stone.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void Stone::Describe(eng::ClassBuilder<Stone>& c) { c.Inherits<Rock>(); }

}  // namespace game
