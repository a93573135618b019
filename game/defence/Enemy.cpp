/*
 * Registers no fields, since the marker holds no data.
 */
#include "game/defence/Enemy.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void Enemy::Describe(eng::ClassBuilder<Enemy>&) {}

}  // namespace game
