#pragma once
// One coin icon's trip over the screen, shared by the merchant's sales and the
// chests: taken from the pool at a screen point, it turns half a turn, swells and
// rises (a move in the canvas's own units), then flies to the coin counter; on
// arrival it goes back to the pool, the counter icon spins half a turn and one coin
// is credited. A coin is paid only for an icon that arrives: one the pool cannot
// hand out is never credited.

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class Inventory;
class ObjectPooler;

class CoinIconFlight {
public:
    struct Route {
        eng::Vec3 start;             // screen pixels (a world point under the screen canvas)
        eng::Vec3 rise;              // the first stage, in the canvas's local units
        float riseSeconds = 0.3f;    // the turn lasts as long; the swell twice as long
        float flightSeconds = 0.3f;  // the second stage, to the counter
    };
    struct Ends {
        eng::Ref<eng::GameObject> canvas;   // the screen canvas the icon flies over
        eng::Ref<eng::GameObject> counter;  // the coin counter's icon
        eng::Quat counterRestRotation;      // the counter is set to this before it spins
        eng::Ref<Inventory> inventory;      // credited one coin on arrival
        eng::Ref<ObjectPooler> pool;
    };

    static constexpr float kSwell = 1.5f;
    static constexpr float kCounterSpinSeconds = 0.3f;

    // Launches one icon; false (nothing launched, nothing to be paid) when the pool
    // hands out none. `caller` (the chest, the merchant's panel) is who a missing
    // pool is reported against.
    static bool Launch(const Route& route, const Ends& ends, const eng::Component& caller);
};

}  // namespace game
