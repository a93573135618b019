/*
 * Opens on the player's first touch and turns a random number of coins into icons handed to
 * CoinIconFlight. Start schedules the chest's removal, and opening schedules a second, usually
 * earlier one. The flights get their own references to canvas, counter, inventory and pool, so
 * they do not need the chest once launched.
 */
#include "game/economy/Chest.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/SceneNames.h"
#include "game/economy/CoinIconFlight.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"

namespace game {

namespace {
constexpr float kPunchSeconds = 1;
constexpr int kPunchVibrato = 2;
constexpr float kPunchElasticity = 1;
}  // namespace

void Chest::Start() {
    if (!animator) animator = gameObject().GetComponent<eng::Animator>();
    eng::Tween::PunchScale(transform(), eng::Vec3{1.5f, 1.5f, 1.5f}, kPunchSeconds, kPunchVibrato, kPunchElasticity);
    world().Destroy(&gameObject(), lifetime);
}

void Chest::OnTriggerEnter(eng::Collider& other) {
    if (used || !other.gameObject().CompareTag(tags::kPlayer)) return;
    // Set before anything is paid, so a second contact, even from another collider of the player,
    // returns at the test above.
    used = true;
    if (eng::Animator* a = animator.get()) a->SetTrigger(kOpenTrigger);
    if (eng::ParticleSystem* ps = chestPs.get()) ps->Play();

    eng::World& w = world();
    const int32_t n = w.random.Range(minCoins, maxCoins);
    const eng::GameObject* camera = FindTagged(*this, tags::kMainCamera);
    const eng::Camera* cam = camera ? camera->GetComponent<eng::Camera>() : nullptr;
    const eng::Vec3 p = cam ? cam->WorldToScreenPoint(transform().position()) : eng::Vec3{};
    CoinIconFlight::Ends ends;
    ends.canvas = FindTagged(*this, tags::kCanvas);
    ends.counter = FindTagged(*this, tags::kUIGold);
    if (eng::GameObject* player = FindTagged(*this, tags::kPlayer)) ends.inventory = player->GetComponent<Inventory>();
    ends.pool = ObjectPooler::GetInstance();
    // The icons move in screen space, so without a camera there is no starting point: the chest
    // still opens and disappears, but launches no coins.
    if (cam) {
        CoinIconFlight::Route route;
        route.rise = {-kCoinDrift, coinMoveDistanceY, 0};
        route.riseSeconds = coinMoveDuration;
        // With the default 0.3 s rise the flight takes 0.9 s, so a coin is credited about 1.2 s
        // after opening.
        route.flightSeconds = kFlightStages * coinMoveDuration;
        for (int32_t i = 0; i < n; ++i) {
            route.start = Inventory::GetRandomPointInSphere(p, kCoinScatter);
            // Only launches that succeed are counted; without a pool or a spare icon, paid() stays
            // below n.
            if (CoinIconFlight::Launch(route, ends, *this)) ++paid_;
        }
    }

    eng::Tween::PunchScale(transform(), eng::Vec3{0, 0, 0}, kPunchSeconds, kPunchVibrato, kPunchElasticity);
    // This does not replace the schedule from Start: a chest opened at 19 s with the default times
    // goes at 20 s, not 21.
    w.Destroy(&gameObject(), openedLifetime);
}

void Chest::Describe(eng::ClassBuilder<Chest>& c) {
    ENG_FIELDS(c, chestPs, animator, used, coinMoveDistanceY, coinMoveDuration, minCoins, maxCoins, lifetime,
               openedLifetime);
    c.Check([](const Chest& chest, eng::LoadCheck& check) {
        // Uses the same fallback as Start, so a chest with its animator field unset is checked
        // against the animator it will actually use.
        const eng::Animator* a = chest.animator ? chest.animator.get() : check.object().GetComponent<eng::Animator>();
        CheckParameter(check, a, kOpenTrigger, eng::AnimatorParameterType::Trigger);
    });
}

}  // namespace game
