#pragma once
// An arrow: a pool copy (index 0) that flies straight at its target's current
// position at `speed` units per game second, keeping the rotation it was fired
// with. Every enemy collider it passes takes 1 damage and lists the arrow, so
// that the enemy's death hands it back; an "ArrowPhysics" collider stops it and
// it rides along with that body part. 7 s of game time after it was fired it goes
// back to the pool whatever happened.
//
// On the layer "Arrow" (the template's choice), arrows never pair with one another.
//
// Hidden by any path (Release, the pool, an enemy's death), it is reset to flying
// shape: collider on, body not kinematic, no target and no hit point.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"

namespace game {

class Ammo : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Ammo>& c);
    static constexpr float kLifeSeconds = 7;
    static constexpr int kDamage = 1;
    static constexpr const char* kArrowLayer = "Arrow";

    float speed = 30;
    eng::Ref<eng::GameObject> target;
    bool canFollow = false;
    bool hit = false;
    eng::Ref<eng::GameObject> hitPoint;
    eng::Ref<eng::Collider> coll;  // the collider on this object when unset
    eng::Ref<eng::Rigidbody> rb;   // the body on this object when unset
    static inline int enemyLayer = -1;
    static inline int arrowPhysicsLayer = -1;

    void SetTarget(eng::GameObject* _target);
    void Release();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider& other) override;

private:
    eng::Routine ReleaseLater();
    void Reset();
};

}  // namespace game
