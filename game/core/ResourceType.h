#pragma once
// The five things the village trades in. The numbers are stored in saves and in
// the object pool's tables, so they never change.

#include <cstdint>

namespace game {

enum class ResourceType : int32_t {
    Wood = 0,
    Stone = 1,
    Iron = 2,
    Coin = 3,
    Gem = 4,
};

// Wood, stone and iron travel as pieces on the stack; coins and gems only as icons.
constexpr bool IsCarried(ResourceType type) {
    return type == ResourceType::Wood || type == ResourceType::Stone || type == ResourceType::Iron;
}

}  // namespace game
