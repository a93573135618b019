#pragma once
// The five things the village trades in. The numbers are stored in saves and in
// the object pool's tables, so they never change.

#include <cstddef>
#include <cstdint>

namespace game {

enum class ResourceType : int32_t {
    Wood = 0,
    Stone = 1,
    Iron = 2,
    Coin = 3,
    Gem = 4,
};

inline constexpr size_t kResourceTypeCount = 5;
// The carried ones are the first three.
inline constexpr size_t kCarriedTypeCount = 3;

// A type's row in a table of all five (or of the carried three).
constexpr size_t IndexOf(ResourceType type) { return static_cast<size_t>(type); }
// False for a number cast from outside that names none of the five.
constexpr bool IsResourceType(ResourceType type) {
    return static_cast<int32_t>(type) >= 0 && static_cast<size_t>(type) < kResourceTypeCount;
}

// Wood, stone and iron travel as pieces on the stack; coins and gems only as icons.
constexpr bool IsCarried(ResourceType type) {
    return type == ResourceType::Wood || type == ResourceType::Stone || type == ResourceType::Iron;
}
constexpr bool IsCurrency(ResourceType type) { return type == ResourceType::Coin || type == ResourceType::Gem; }

// Coins and gems, the last two, in a table of their own.
inline constexpr size_t kCurrencyTypeCount = kResourceTypeCount - kCarriedTypeCount;
constexpr size_t CurrencyIndexOf(ResourceType type) { return IndexOf(type) - kCarriedTypeCount; }

}  // namespace game
