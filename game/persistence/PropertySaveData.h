#pragma once
// The level of every village property, by the property's index. The list keeps
// the order its entries were added in; a fresh one holds the indices kFirstIndex
// to kLastIndex, ascending, each at level 0.

#include <cstdint>
#include <utility>
#include <vector>

namespace game {

class PropertySaveData {
public:
    static constexpr int32_t kFirstIndex = -1;
    static constexpr int32_t kLastIndex = 14;

    // (index, level) pairs, each index once.
    std::vector<std::pair<int32_t, int32_t>> propertyLevels;

    PropertySaveData();
    explicit PropertySaveData(std::vector<std::pair<int32_t, int32_t>> levels) : propertyLevels(std::move(levels)) {}

    // The level stored for `index`; nullptr when it has none.
    const int32_t* LevelOf(int32_t index) const;
    // Sets the level of `index`, adding the index at the end when it is new.
    void Set(int32_t index, int32_t level);

    bool operator==(const PropertySaveData&) const = default;
};

}  // namespace game
