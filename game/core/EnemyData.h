#pragma once
// One group of a wave: `count` copies of `enemy`, the first after `waitBefore`
// whole seconds of game time, each followed by `spawnRate` seconds.

#include <cstdint>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/TemplateRef.h"

namespace game {

class EnemyData {
public:
    eng::TemplateRef enemy;
    int32_t count = 0;
    int32_t waitBefore = 0;
    float spawnRate = 0;

    static void Describe(eng::ClassBuilder<EnemyData>& c);
};

}  // namespace game
