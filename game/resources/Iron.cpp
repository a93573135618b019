/*
 * Describes iron as a Rock with no fields of its own.
 */
#include "game/resources/Iron.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void Iron::Describe(eng::ClassBuilder<Iron>& c) { c.Inherits<Rock>(); }

}  // namespace game
