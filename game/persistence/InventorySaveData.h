#pragma once
// The five resource counts of a save record, by ResourceType. The record's text
// names each on its own (kFieldNames), in ResourceType order.

#include <array>
#include <cstdint>

#include "game/core/ResourceType.h"

namespace game {

class InventorySaveData {
public:
    static constexpr std::array<const char*, kResourceTypeCount> kFieldNames{"woodCount", "stoneCount", "ironCount",
                                                                             "coinCount", "gemCount"};

    std::array<int32_t, kResourceTypeCount> counts{0, 0, 0, 0, 5};

    InventorySaveData() = default;
    InventorySaveData(int32_t wood, int32_t stone, int32_t iron, int32_t coin, int32_t gem)
        : counts{wood, stone, iron, coin, gem} {}

    int32_t& operator[](ResourceType type) { return counts[IndexOf(type)]; }
    int32_t operator[](ResourceType type) const { return counts[IndexOf(type)]; }

    bool operator==(const InventorySaveData&) const = default;
};

}  // namespace game
