/*
 * Searches the pair lists by linear scan from the front; Set changes a match in place, so the list
 * order survives updates.
 */
#include "game/persistence/PropertySaveData.h"

namespace game {

PropertySaveData::PropertySaveData() {
    for (int32_t i = kFirstIndex; i <= kLastIndex; ++i)
        propertyLevels.emplace_back(i, 0);
}

// The pointer aims into the vector, so a Set that appends an index can leave it dangling.
const int32_t* PropertySaveData::LevelOf(int32_t index) const {
    for (const auto& [key, level] : propertyLevels)
        if (key == index) return &level;
    return nullptr;
}

const PropertySaveData::Delivered* PropertySaveData::DeliveredTo(int32_t index) const {
    for (const auto& [key, delivered] : deliveredCounts)
        if (key == index) return &delivered;
    return nullptr;
}

void PropertySaveData::Set(int32_t index, int32_t level) {
    for (auto& [key, stored] : propertyLevels)
        if (key == index) {
            stored = level;
            return;
        }
    propertyLevels.emplace_back(index, level);
}

}  // namespace game
