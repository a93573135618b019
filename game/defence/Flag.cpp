/*
 * Shows the wave cooldown as the height of a cloth and lets the player shorten it by standing in
 * the zone. Entering widens the ring and starts a routine that pulls once a second; each pull
 * tweens an integer into the spawner's setter, and the cloth follows through SetFlag. Leaving
 * narrows the ring and stops the routine.
 */
#include "game/defence/Flag.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/core/UIGrid.h"
#include "game/defence/EnemySpawner.h"

namespace game {

void Flag::Awake() {
    if (!enemySpawner)
        if (eng::GameObject* area = FindTagged(*this, tags::kEnemyArea))
            enemySpawner = area->GetComponent<EnemySpawner>();
    // The ring's authored z scale becomes the base that ScaleParticle multiplies, so it has to be
    // read before a ring tween changes it.
    if (eng::GameObject* ring = psTrigger.get()) defaultScaleZ = ring->transform.localScale().z;
    // The pop in OnEnable grows from this zero. It is set once, so enabling the zone again later
    // starts from the scale it then has.
    transform().SetLocalScale({0, 0, 0});
}

void Flag::OnEnable() {
    eng::Ref<Flag> self(this);
    eng::Tween::Scale(transform(), eng::Vec3{1, 1, 1}, kPopSeconds).SetEase(eng::Ease::OutSine).OnComplete([self] {
        Flag* f = self.get();
        if (!f) return;
        eng::GameObject* cloth = f->tFlag.get();
        eng::GameObject* low = f->flagLowestPoint.get();
        // The height is copied between local positions, so cloth and lowest point meet only under
        // the same parent space. clothRest is a Vec2: its y is the cloth's local z.
        if (cloth && low)
            cloth->transform.SetLocalPosition({f->clothRest.x, low->transform.localPosition().y, f->clothRest.y});
    });
}

float Flag::Fraction(int max, int current) {
    if (max == 0) return current > 0 ? 1.0f : 0.0f;
    // 30 left of 120 gives 0.25; a cooldown above the maximum counts as 1.
    return std::clamp(static_cast<float>(current) / static_cast<float>(max), 0.0f, 1.0f);
}

void Flag::SetFlag(int max, int current) {
    eng::GameObject* cloth = tFlag.get();
    eng::GameObject* low = flagLowestPoint.get();
    eng::GameObject* high = flagHighestPoint.get();
    if (!cloth || !low || !high) return;
    const float top = high->transform.position().y;
    // Measured downwards from the top: with the top at 10, the lowest point at 4 and a fraction of
    // 0.25, the cloth goes to 8.5.
    const float target = top + Fraction(max, current) * (low->transform.position().y - top);
    // The pull writes the same 0 thirty times a second at the end: a move already
    // heading there is left to arrive.
    if (move_.IsPlaying() && moveTarget_ == target) return;
    move_.Kill();
    move_ = eng::Tween::MoveY(cloth->transform, target, kMoveSeconds);
    moveTarget_ = target;
}

void Flag::ScaleParticle(bool on) {
    scaleParticleTween.Kill();
    scaleParticleTween = {};
    eng::GameObject* ring = psTrigger.get();
    if (!ring) return;
    eng::Transform* t = &ring->transform;
    eng::Ref<Flag> self(this);
    // The tween sets out from the z the ring has now, so leaving half way narrows it from there.
    // With a base of 2 it heads for 14 on entry and 2 on exit.
    scaleParticleTween = eng::Tween::To<float>(
                             world(), ring, [t] { return t->localScale().z; },
                             [t](float z) {
                                 // x and y are read afresh at each step, so only z is changed.
                                 eng::Vec3 s = t->localScale();
                                 t->SetLocalScale({s.x, s.y, z});
                             },
                             (on ? kRingWide : 1.0f) * defaultScaleZ, kRingSeconds)
                             .SetEase(on ? eng::Ease::OutSine : eng::Ease::InSine)
                             .OnComplete([self] {
                                 if (Flag* f = self.get()) f->scaleParticleTween = {};
                             });
}

void Flag::OnTriggerEnter(eng::Collider& other) {
    UIZone::OnTriggerEnter(other);
    if (!IsPlayer(other)) return;
    ScaleParticle(true);
    // Without this a second entry would leave two loops pulling at once. The new routine also
    // waits out its half second again.
    StopRoutine(raise_);
    raise_ = StartRoutine(RaiseFlag());
}

void Flag::OnTriggerExit(eng::Collider& other) {
    UIZone::OnTriggerExit(other);
    if (!IsPlayer(other)) return;
    ScaleParticle(false);
    StopRoutine(raise_);  // the pull under way finishes its second
}

eng::Routine Flag::RaiseFlag() {
    co_await eng::WaitSeconds{kPanelDelay};
    if (UIGrid* grid = uiGrid.get()) grid->Set(transform().position() + panelOffset);
    // The loop has no end of its own: it runs until OnTriggerExit or a new entry stops it. The
    // first pull comes right after the panel is placed.
    for (;;) {
        Pull();
        co_await eng::WaitSeconds{1};
    }
}

// From the cooldown now down by 30 over a second, every integer on the way written
// through the spawner's setter (which clamps at 0 and moves the flag and timer).
void Flag::Pull() {
    EnemySpawner* spawner = enemySpawner.get();
    if (!spawner) return;
    eng::Ref<EnemySpawner> s(spawner);
    const int from = spawner->currentCooldown;
    // A pull lasts as long as the loop's wait, so the last one may still be running; left alive,
    // it could write its older numbers over the new ones.
    pull_.Kill();
    // From 100 this runs to 70. From 10 it aims at -20, and the setter's clamp holds the cooldown
    // at 0.
    pull_ = eng::Tween::To<int>(
        *this, [from] { return from; },
        [s](int v) {
            if (EnemySpawner* sp = s.get()) sp->SetCurrentCooldown(v);
        },
        from - kPullPerSecond, 1.0f);
}

void Flag::Describe(eng::ClassBuilder<Flag>& c) {
    c.Inherits<UIZone>();
    ENG_FIELDS(c, tFlag, flagLowestPoint, flagHighestPoint, psTrigger, defaultScaleZ, enemySpawner, clothRest,
               panelOffset);
    ENG_METHODS(c, ScaleParticle);
}

}  // namespace game
