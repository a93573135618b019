#pragma once
// A treasure chest placed by the ChestSpawner. It bounces in and waits; the first
// touch by the player opens it ("OpenChest" on its animator, its effect) and pays a
// random number of coins, each as one coin icon bursting out around the chest's
// screen position and flying to the coin counter, credited as it arrives. A chest
// pays once. Unopened it vanishes `lifetime` seconds after it appeared; opened,
// `openedLifetime` seconds after opening, or at the first schedule if that comes
// sooner. Icons keep flying after the chest is gone.

#include <cstdint>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Describe.h"

namespace game {

class Chest : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Chest>& c);

    eng::Ref<eng::ParticleSystem> chestPs;
    eng::Ref<eng::Animator> animator;  // the chest's own when unset
    bool used = false;
    float coinMoveDistanceY = 20;  // screen units
    float coinMoveDuration = 0.3f;
    int32_t minCoins = 15;  // both ends paid
    int32_t maxCoins = 29;
    float lifetime = 20;
    float openedLifetime = 2;

    static constexpr const char* kOpenTrigger = "OpenChest";
    static constexpr float kCoinScatter = 100;  // screen units on each axis
    static constexpr float kCoinDrift = 90;     // to the left, screen units
    static constexpr float kFlightStages = 3;   // the flight to the counter, in first stages

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;

    // Coin icons the opening launched, each a coin credited on arrival (0 while closed).
    int32_t paid() const { return paid_; }

private:
    int32_t paid_ = 0;
};

}  // namespace game
