#pragma once
// The building of a tower property, with an archer on top. It keeps one target:
// each physics step it checks that the enemy it aims at is still alive and within
// its range (a sphere), and when it is not, takes the oldest live enemy within
// range from the spawner's list, which is kept in the order the enemies came.
// The archer turns to the target, and each SpawnArrow (bound in the scene, so the
// archer's animation sets the pace) sends one homing arrow from the pool at it.
// The animator's integer "Status" is 1 while a target is held, even one that died
// since the last step.
//
// The range is no trigger volume, and the tower keeps no list of what is in it:
// a range covering the whole road would pair with every enemy and every arrow in
// flight, and every tower would follow every enemy, every step. Holding a target
// costs one shape test a step; choosing one, a walk from the oldest enemy to the
// first in range.
//
// The first tower enabled in the program's run zeroes the waiting cooldown and its
// maximum, so the first wave starts at the next tick; a save reset arms it again.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"

namespace game {

class EnemySpawner;
class ObjectPooler;

class Tower : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Tower>& c);
    static constexpr float kRootMotionDelay = 0.5f;
    static inline const std::string kStatus = "Status";

    eng::Ref<eng::GameObject> firePoint;
    eng::Ref<eng::GameObject> archer;
    eng::Ref<eng::Animator> animator;
    float range = 0;                   // radius, scaled as a sphere collider's is
    eng::Vec3 rangeCenter{0, 0, 0};    // in the tower's own space
    eng::Ref<eng::GameObject> target;  // the object of the aimed-at enemy's hit collider
    eng::Ref<EnemySpawner> spawner;    // the one on the object tagged "Enemy/Area" when unset
    eng::Ref<ObjectPooler> pool;
    static inline bool firstTower = true;

    void SpawnArrow();

protected:
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    eng::Routine LetArcherMove();
    bool HasLiveTarget() const;
    // Whether an enemy's hit collider takes part in physics and meets the range.
    bool InRange(const eng::Collider& hit, const eng::WorldShape& range) const;

    int enemyLayer_ = -1;
    eng::Ref<eng::Collider> aim_;  // the hit collider `target` was taken by
    bool aiming_ = false;          // a target was held at the last step
};

}  // namespace game
