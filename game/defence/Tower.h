#pragma once
// The building of a tower property, with an archer on top. Its range is a sphere
// it looks into once a physics step: enemy colliders found there queue up oldest
// first, those no longer found (gone out of range, dead, destroyed) leave the
// queue, entry 0 is the target the archer turns to, and each SpawnArrow (bound in
// the scene, so the archer's animation sets the pace) sends one homing arrow from
// the pool at it. The animator's integer "Status" is 1 while anything is queued,
// even an enemy that died since the last look.
//
// The range is a query, not a trigger volume: a range covering the whole road
// would pair with every enemy and every arrow in flight, every step.
//
// The first tower enabled in the program's run zeroes the waiting cooldown and its
// maximum, so the first wave starts at the next tick; a save reset arms it again.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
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
    float range = 0;                                 // radius, scaled as a sphere collider's is
    eng::Vec3 rangeCenter{0, 0, 0};                  // in the tower's own space
    std::vector<eng::Ref<eng::GameObject>> targets;  // oldest first, each enemy object once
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

    int enemyLayer_ = -1;
    // Reused by every look: the objects found in range, in the order found, and
    // sorted; the objects listed in `targets`, sorted.
    std::vector<eng::GameObject*> inRange_, found_, listed_;
};

}  // namespace game
