#pragma once
// The wave flag: a zone with a cloth on a pole. The cloth's height shows the
// cooldown's share left (at `flagLowestPoint` for a full cooldown, at
// `flagHighestPoint` when the wave is due). While the player stands in the zone a
// ring on the ground widens and, after half a second, the zone's panel is placed
// beside the flag and the cooldown is pulled down by 30 every second.
//
// Invariant: one cloth move, one ring tween and one pull at a time; each new one
// replaces the running one (the cooldown may be written 30 times a second).

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "engine/tween/Tween.h"
#include "game/core/UIZone.h"

namespace game {

class EnemySpawner;

class Flag : public UIZone {
public:
    static void Describe(eng::ClassBuilder<Flag>& c);
    static constexpr float kPopSeconds = 0.5f;
    static constexpr float kMoveSeconds = 1;
    static constexpr float kRingSeconds = 0.3f;
    static constexpr float kRingWide = 7;
    static constexpr float kPanelDelay = 0.5f;
    static constexpr int kPullPerSecond = 30;

    eng::Ref<eng::GameObject> tFlag;
    eng::Ref<eng::GameObject> flagLowestPoint;
    eng::Ref<eng::GameObject> flagHighestPoint;
    eng::Ref<eng::GameObject> psTrigger;
    float defaultScaleZ = 1;
    eng::Tween scaleParticleTween;
    eng::Ref<EnemySpawner> enemySpawner;
    // Where the cloth rests on the pole (x and z, local) once the zone has popped
    // in; its height is the lowest point's.
    eng::Vec2 clothRest{-8.85f, -0.3f};
    // From the zone to the panel's world anchor.
    eng::Vec3 panelOffset{20, 1, 0};

    void SetFlag(int max, int current);
    void ScaleParticle(bool on);
    // The cooldown's share left, 0 to 1; a zero maximum gives 0 for no cooldown and
    // 1 for any cooldown left.
    static float Fraction(int max, int current);

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    eng::Routine RaiseFlag();
    void Pull();

    eng::Tween move_;
    float moveTarget_ = 0;
    eng::Tween pull_;
    eng::RoutineHandle raise_;
};

}  // namespace game
