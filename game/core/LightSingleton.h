#pragma once

#include "game/core/Singleton.h"

namespace game {

// Keeps the scene light unique across scene loads.
class LightSingleton : public Singleton<LightSingleton> {};

}  // namespace game
