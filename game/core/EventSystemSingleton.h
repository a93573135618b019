#pragma once

#include "game/core/Singleton.h"

namespace game {

// Keeps the host object of the interface event system unique across scene loads.
class EventSystemSingleton : public Singleton<EventSystemSingleton> {};

}  // namespace game
