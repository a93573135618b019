#pragma once
// The character's reach volume: decides whether a harvestable node (a collider on
// the layer "Collectable") is in reach, shows the tool for the node that entered
// last (the axe for wood, the pickaxe for anything else), and drives the chop
// ("Chopping" and the weight of animator layer 1). The chop animation's events
// open and close the hit window of that tool and switch the blade trail, so the
// swing rate sets the hit rate.
//
// canAttack holds while any node is reported in the volume in the physics step,
// whatever else stands in it; a step that reports only other colliders clears it.
// While a node is in reach and the joystick is released, the character (this
// object) turns to face it, so that the swing lands on it from any side.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/core/IResource.h"
#include "game/player/Weapon.h"

namespace game {

class Checker : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Checker>& c);
    static constexpr int kChopLayer = 1;
    static inline const std::string kChopping = "Chopping";
    static constexpr float kTurnSpeed = 720;  // degrees a second

    eng::Ref<Weapon> axe;
    eng::Ref<Weapon> pickaxe;
    eng::Ref<eng::Animator> animator;
    bool canAttack = false;
    // The node that entered last; kept when it leaves.
    eng::Ref<IResource> resource;

    // Chop animation events.
    void EnableAttack();
    void DisableAttack();
    void EnableTrail();
    void DisableTrail();
    void StopAttack(bool value);

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void Update() override;

private:
    // The tool for the type of `resource`; nullptr without one.
    Weapon* ToolForResource() const;
    void ShowTools(bool showAxe, bool showPickaxe);
    void SetTrail(bool on);
    // "Chopping" and the chop layer's weight (1 or 0), written to the animator only
    // when they change: the overlap report runs every physics step, and the
    // animator finds a parameter by its name.
    void WriteChopping(bool chopping);
    void WriteWeight(bool full);
    int collectableLayer_ = -1;
    int choppingWritten_ = -1;  // -1: not written since enabled
    int weightWritten_ = -1;
    // The physics step whose overlap reports are being read, and whether one of
    // them was a node.
    double stayStep_ = -1;
    bool nodeInStep_ = false;
    eng::Ref<eng::GameObject> resourceNode_;  // the object of `resource`
    eng::Ref<eng::GameObject> facing_;        // the node turned to
};

}  // namespace game
