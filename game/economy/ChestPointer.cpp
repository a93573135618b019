/*
 * Exposes the marker's radius and colour as described fields and adds no behaviour.
 */
#include "game/economy/ChestPointer.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void ChestPointer::Describe(eng::ClassBuilder<ChestPointer>& c) { ENG_FIELDS(c, radius, color); }

}  // namespace game
