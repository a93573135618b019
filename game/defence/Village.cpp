/*
 * Gives the village marker an empty description, with no fields or methods registered.
 */
#include "game/defence/Village.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void Village::Describe(eng::ClassBuilder<Village>&) {}

}  // namespace game
