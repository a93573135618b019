/*
 * Lists the fields of a wave with the class builder, each under its own member name.
 */
#include "game/core/WaveData.h"

namespace game {

void WaveData::Describe(eng::ClassBuilder<WaveData>& c) {
    c.Field("enemies", &WaveData::enemies)
        .Field("coinReward", &WaveData::coinReward)
        .Field("gemReward", &WaveData::gemReward)
        .Field("timeScale", &WaveData::timeScale)
        .Field("waitAfter", &WaveData::waitAfter);
}

}  // namespace game
