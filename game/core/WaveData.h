#pragma once
// One wave of the list: its groups in spawn order, the reward paid on its result
// panel, the game's time scale while it is fought, and the cooldown after it.

#include <cstdint>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/EnemyData.h"

namespace game {

class WaveData {
public:
    std::vector<EnemyData> enemies;
    int32_t coinReward = 5;
    int32_t gemReward = 5;
    float timeScale = 1;
    int32_t waitAfter = 0;  // seconds

    static void Describe(eng::ClassBuilder<WaveData>& c);
};

}  // namespace game
