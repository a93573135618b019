/*
 * Binds the four members of a wave group to the field names that scene data uses.
 */
#include "game/core/EnemyData.h"

namespace game {

void EnemyData::Describe(eng::ClassBuilder<EnemyData>& c) {
    c.Field("enemy", &EnemyData::enemy)
        .Field("count", &EnemyData::count)
        .Field("waitBefore", &EnemyData::waitBefore)
        .Field("spawnRate", &EnemyData::spawnRate);
}

}  // namespace game
