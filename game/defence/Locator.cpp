/*
 * Describes the marker's color as its one field; nothing runs.
 */
#include "game/defence/Locator.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void Locator::Describe(eng::ClassBuilder<Locator>& c) { ENG_FIELDS(c, color); }

}  // namespace game
