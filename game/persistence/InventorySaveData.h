/*
 * Carries the counts between the inventory and the stored record as plain comparable values.
 * Default construction leaves 5 gems, so an empty inventory needs five explicit zeros.
 */
#pragma once
// The five resource counts of a save record.

#include <cstdint>

namespace game {

class InventorySaveData {
public:
    int32_t woodCount = 0;
    int32_t stoneCount = 0;
    int32_t ironCount = 0;
    int32_t coinCount = 0;
    int32_t gemCount = 5;

    InventorySaveData() = default;
    InventorySaveData(int32_t wood, int32_t stone, int32_t iron, int32_t coin, int32_t gem)
        : woodCount(wood), stoneCount(stone), ironCount(iron), coinCount(coin), gemCount(gem) {}

    bool operator==(const InventorySaveData&) const = default;
};

}  // namespace game
