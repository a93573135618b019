/*
 * Flies one pooled coin icon in two legs, a short rise and then a move to the counter, and credits
 * one coin when the second leg ends. Each leg starts from the previous one's completion callback.
 * The callbacks carry copies of the references and look them up again on use, since the objects
 * may disappear during the flight.
 */
#include "game/economy/CoinIconFlight.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/core/PoolIndex.h"
#include "game/core/ResourceType.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"

namespace game {

namespace {
const eng::Vec3 kHalfTurn{0, 180, 0};
}  // namespace

bool CoinIconFlight::Launch(const Route& route, const Ends& ends, const eng::Component& caller) {
    ObjectPooler* pool = ends.pool.get();
    if (!pool) return false;
    eng::GameObject* icon = pool->SpawnFromPool(pool_index::kCoinIcon, route.start, eng::Quat::Identity(), caller);
    if (!icon) return false;
    // The pool's copies rest at their template's scale; the flight swells from 1.
    const eng::Vec3 restScale = icon->transform.localScale();
    eng::Transform& t = icon->transform;
    if (eng::GameObject* canvas = ends.canvas.get()) t.SetParent(&canvas->transform, true);
    // A reused icon may still carry tweens from an earlier use; they are ended before the new ones
    // start.
    eng::Tween::KillAll(t);
    eng::Tween::RotateBy(t, kHalfTurn, route.riseSeconds);
    t.SetLocalScale({1, 1, 1});
    // Lasts twice the rise, so with a 0.3 s rise the swelling continues 0.3 s into the flight to
    // the counter.
    eng::Tween::PunchScale(t, eng::Vec3{kSwell, kSwell, kSwell}, 2 * route.riseSeconds, 1, 1);

    eng::Ref<eng::GameObject> iconRef = icon;
    // The target is relative to the parent, so the icon has to be under the canvas before its
    // local position is read.
    eng::Tween::LocalMove(t, t.localPosition() + route.rise, route.riseSeconds)
        .SetEase(eng::Ease::OutSine)
        .OnComplete([iconRef, ends, restScale, seconds = route.flightSeconds] {
            eng::GameObject* flying = iconRef.get();
            const eng::GameObject* counter = ends.counter.get();
            if (!flying) return;
            // The counter's position is taken when the rise ends. Without a counter the icon waits
            // in place for the same time, and the coin is still credited.
            const eng::Vec3 to = counter ? counter->transform.position() : flying->transform.position();
            eng::Tween::Move(flying->transform, to, seconds).OnComplete([iconRef, ends, restScale] {
                if (eng::GameObject* arrived = iconRef.get()) {
                    if (ObjectPooler* p = ends.pool.get())
                        p->Return(*arrived);
                    else
                        arrived->SetActive(false);
                    arrived->transform.SetLocalScale(restScale);
                }
                if (eng::GameObject* c = ends.counter.get()) {
                    // The latest arrival's spin wins: spins stacked on one another
                    // would leave the counter turned.
                    eng::Tween::KillAll(c->transform);
                    // RotateBy is relative, so the counter is first put back to its rest rotation;
                    // otherwise an interrupted spin would shift where the next one ends.
                    c->transform.SetRotation(ends.counterRestRotation);
                    eng::Tween::RotateBy(c->transform, kHalfTurn, kCounterSpinSeconds);
                }
                // Stands outside the icon and counter checks, so the credit depends only on the
                // inventory still existing.
                if (Inventory* inventory = ends.inventory.get()) inventory->UpdateResourceCount(ResourceType::Coin, 1);
            });
        });
    return true;
}

}  // namespace game
