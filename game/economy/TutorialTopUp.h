#pragma once
// The tutorial's gift before its first sell or upgrade button: the player is made to
// hold at least what one press needs. It only ever raises a count: a player who
// already holds more keeps all of it.

#include <cstdint>

#include "game/core/ResourceType.h"

namespace game {

class Inventory;

class TutorialTopUp {
public:
    // Raises the count of `type` to `atLeast` when it is lower; true when it did.
    static bool Raise(Inventory& inventory, ResourceType type, int32_t atLeast);
};

}  // namespace game
