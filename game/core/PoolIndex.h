#pragma once
// The object pool's indices. Scenes author the pools under these numbers, so
// they never change.

#include <cstdint>

#include "game/core/ResourceType.h"

namespace game::pool_index {

inline constexpr int32_t kArrow = 0;
inline constexpr int32_t kCollectedMarker = 1;  // floating marker per harvested unit
inline constexpr int32_t kCoinIcon = 2;
inline constexpr int32_t kGemIcon = 3;

// The icon a coin or a gem flies as over the screen.
constexpr int32_t IconOf(ResourceType currency) { return currency == ResourceType::Coin ? kCoinIcon : kGemIcon; }

}  // namespace game::pool_index
