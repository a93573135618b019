#pragma once
// The requirements of one property level, authored in the scene: the resources
// that raising the property from that level costs, in the panel's row order.

#include <cstdint>
#include <vector>

#include "engine/scene/Describe.h"
#include "game/core/BuilderData.h"

namespace game {

class LevelDataHolder {
public:
    static void Describe(eng::ClassBuilder<LevelDataHolder>& c);

    int32_t level = 0;  // a label for the author; the game goes by the entry's place
    std::vector<BuilderData> Datas;
};

}  // namespace game
