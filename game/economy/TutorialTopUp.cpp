#include "game/economy/TutorialTopUp.h"

#include "game/resources/Inventory.h"

namespace game {

bool TutorialTopUp::Raise(Inventory& inventory, ResourceType type, int32_t atLeast) {
    const int32_t held = inventory.GetResourceAmount(type);
    if (held >= atLeast) return false;
    // Set, not added: the difference from a deeply negative count would overflow.
    inventory.SetResourceAmount(type, atLeast);
    return true;
}

}  // namespace game
