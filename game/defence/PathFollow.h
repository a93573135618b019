#pragma once
// Every enemy: its body walks the enemy path at `speed` units per second of game
// time, faces along it, shakes when hit, and dies once with a push, an emoji and a
// dissolve. At the village entrance it leaves the path for an attack point.
//
// A kind is data: the animation names it drives, how high its body rides and
// whether its pose freezes at death are fields, so a new kind that looks and walks
// differently is a template and its models. `Sword` and `Cudgel` are these fields'
// values for the two foot soldiers; only a kind that dies differently (`Ogre`)
// needs code.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/path/Path.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "game/core/IDamageable.h"
#include "game/core/NameChecks.h"

namespace game {

class CutoffEffect;

class PathFollow : public eng::Component, public IDamageable {
public:
    static void Describe(eng::ClassBuilder<PathFollow>& c);
    // The village's kinds all raise the cudgel's attack past the end of the path,
    // whatever their own attack is called.
    static inline const std::string kPathEndFlag = "Cudgel Attack";

    int health = 1;
    float speed = 1;
    float distanceTravelled = 0;
    eng::Ref<eng::GameObject> mainBody;
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::Rigidbody> rb;
    eng::Ref<CutoffEffect> cutoff;
    // Arrows stuck in the enemy: pool copies, handed back (hidden) at death.
    std::vector<eng::Ref<eng::GameObject>> ammosThrown;
    std::vector<eng::Ref<eng::GameObject>> goEmojis;
    bool isDead = false;
    bool onPath = true;
    eng::Ref<eng::Path> enemyRoute;
    // The collider towers aim at and arrows hit: the one on this object when unset.
    // Kept here so that a tower choosing its next target looks at no components.
    eng::Ref<eng::Collider> hitCollider;
    // The kind. Each animation name must be a parameter of the parent's controller
    // (checked at load): the run trigger is set when enabled, the attack flag at the
    // attack point, the path-end flag past the end of the path.
    std::string runTrigger;
    std::string attackFlag;
    std::string pathEndFlag = kPathEndFlag;
    float bodyHeight = 0;        // above the path point
    bool freezeOnDeath = false;  // the animator stops after the base death: the pose freezes

    void Damage(int amount) override;
    // Puts `mainBody` on the path at `distanceTravelled`, `bodyHeight` above it.
    virtual void SetPosition();
    // Raises `attackFlag`.
    virtual void ChangeAnimation();
    virtual void Die();

    // True from the lethal hit on: the death has begun, even where it takes a while.
    bool dying() const { return dying_; }

protected:
    void Awake() override;
    // Takes the parent object's animator and sets `runTrigger` on it.
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    // The animator OnEnable takes, for the load checks.
    static const eng::Animator* ParentAnimator(const eng::GameObject& go);

private:
    void FindRoute();
    void WalkToAttackPoint(eng::GameObject& entrance);

    bool dying_ = false;
    bool pastEnd_ = false;
};

}  // namespace game
