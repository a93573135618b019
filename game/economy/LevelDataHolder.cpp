/*
 * Lists the level label and the cost rows as described fields.
 */
#include "game/economy/LevelDataHolder.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void LevelDataHolder::Describe(eng::ClassBuilder<LevelDataHolder>& c) { ENG_FIELDS(c, level, Datas); }

}  // namespace game
