#pragma once
// The level of every village property, by the property's index, and what has
// been delivered towards its next level. The lists keep the order their entries
// were added in; a fresh one holds the indices kFirstIndex to kLastIndex,
// ascending, each at level 0, and no deliveries. An index outside that range is
// kept as it is: a later village may have more properties.

#include <cstdint>
#include <utility>
#include <vector>

#include "game/core/ResourceType.h"

namespace game {

class PropertySaveData {
public:
    static constexpr int32_t kFirstIndex = -1;
    static constexpr int32_t kLastIndex = 14;

    // One requirement of a level: its resource and how many units arrived.
    using Delivered = std::vector<std::pair<ResourceType, int32_t>>;

    // (index, level) pairs, each index once.
    std::vector<std::pair<int32_t, int32_t>> propertyLevels;
    // (index, delivered) pairs, each index once: for each requirement of the
    // property's current level, in the level's order, the units delivered so far.
    // Properties with nothing delivered are left out.
    std::vector<std::pair<int32_t, Delivered>> deliveredCounts;

    PropertySaveData();
    explicit PropertySaveData(std::vector<std::pair<int32_t, int32_t>> levels,
                              std::vector<std::pair<int32_t, Delivered>> delivered = {})
        : propertyLevels(std::move(levels)), deliveredCounts(std::move(delivered)) {}

    // The level stored for `index`; nullptr when it has none.
    const int32_t* LevelOf(int32_t index) const;
    // Sets the level of `index`, adding the index at the end when it is new.
    void Set(int32_t index, int32_t level);
    // What was delivered to `index`'s current level; nullptr when nothing was.
    const Delivered* DeliveredTo(int32_t index) const;

    bool operator==(const PropertySaveData&) const = default;
};

}  // namespace game
