#pragma once
// The base of every enemy: its body walks the enemy path at `speed` units per
// second of game time, faces along it, shakes when hit, and dies once with a push,
// an emoji and a dissolve. At the village entrance it leaves the path for an
// attack point. The kinds say how high the body rides and how they die.

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/path/Path.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "game/core/IDamageable.h"
#include "game/core/NameChecks.h"

namespace game {

class CutoffEffect;

class PathFollow : public eng::Component, public IDamageable {
public:
    static void Describe(eng::ClassBuilder<PathFollow>& c);
    // Every kind raises this flag past the end of the path, whatever its own attack
    // flag is called: the kinds' controllers all understand it.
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

    void Damage(int amount) override;
    virtual void SetPosition() = 0;
    virtual void ChangeAnimation() = 0;
    virtual void Die();

    // True from the lethal hit on: the death has begun, even where it takes a while.
    bool dying() const { return dying_; }

protected:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;
    // Puts `mainBody` on the path at `distanceTravelled`, `height` above it.
    void PlaceBody(float height);
    // The animator of the parent object, taken each time the kind is enabled.
    void TakeParentAnimator();
    // The animator TakeParentAnimator takes, for the load checks.
    static const eng::Animator* ParentAnimator(const eng::GameObject& go);

private:
    void FindRoute();
    void WalkToAttackPoint(eng::GameObject& entrance);

    bool dying_ = false;
    bool pastEnd_ = false;
};

}  // namespace game
