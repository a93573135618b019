#pragma once
// The building of a tower property, with an archer on top. Its trigger volume is
// its range: enemy colliders entering it queue up oldest first, entry 0 is the
// target the archer turns to, and each SpawnArrow (bound in the scene, so the
// archer's animation sets the pace) sends one homing arrow from the pool at it.
// The animator's integer "Status" is 1 while anything is queued, even an enemy
// that died and has not been dropped yet.
//
// The first tower enabled in the program's run zeroes the waiting cooldown and its
// maximum, so the first wave starts at the next tick; a save reset arms it again.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"

namespace game {

class ObjectPooler;

class Tower : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Tower>& c);
    static constexpr float kRootMotionDelay = 0.5f;
    static inline const std::string kStatus = "Status";

    eng::Ref<eng::GameObject> firePoint;
    eng::Ref<eng::GameObject> archer;
    eng::Ref<eng::Animator> animator;
    std::vector<eng::Ref<eng::GameObject>> targets;  // oldest first; an object entering twice is listed twice
    eng::Ref<ObjectPooler> pool;
    static inline bool firstTower = true;

    void SpawnArrow();

protected:
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    eng::Routine LetArcherMove();
    bool HasLiveTarget() const;
    int EnemyLayer() const;
};

}  // namespace game
