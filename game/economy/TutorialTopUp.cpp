/*
 * Lifts one resource count to a minimum and never lowers it, reporting whether it changed
 * anything. Each type has its own setter, so a new type needs its own case.
 */
#include "game/economy/TutorialTopUp.h"

#include "game/resources/Inventory.h"

namespace game {

bool TutorialTopUp::Raise(Inventory& inventory, ResourceType type, int32_t atLeast) {
    const int32_t held = inventory.GetResourceAmount(type);
    // For a minimum of 5, a count of 8 stays and gives false; a count of 2 becomes 5 and gives
    // true.
    if (held >= atLeast) return false;
    // Set, not added: the difference from a deeply negative count would overflow.
    switch (type) {
        case ResourceType::Wood:
            inventory.SetWoodCount(atLeast);
            break;
        case ResourceType::Stone:
            inventory.SetStoneCount(atLeast);
            break;
        case ResourceType::Iron:
            inventory.SetIronCount(atLeast);
            break;
        case ResourceType::Coin:
            inventory.SetCoinCount(atLeast);
            break;
        case ResourceType::Gem:
            inventory.SetGemCount(atLeast);
            break;
    }
    return true;
}

}  // namespace game
