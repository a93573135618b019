#pragma once
// A tool in the character's hand (the axe, the pickaxe). While its hit window is
// open (CanAttack, opened and closed by the chop animation through Checker), every
// entry of its blade volume into a collider on the layer "Collectable" is one hit:
// a soft haptic impulse, `damage` to the node, and the hit particles at the point
// of the node's bounds nearest the tool. A node the blade already stands in when
// OpenWindow opens the window is hit once in that window too: pressed against a
// trunk, the blade is in it before the swing's window opens and never leaves.
// Disabling the tool (hiding its model) closes the window.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Describe.h"

namespace game {

class Weapon : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Weapon>& c);

    int32_t damage = 0;
    eng::Ref<eng::GameObject> main;  // the model Checker shows and hides
    bool CanAttack = false;

    // The hit particles both tools share, found at first activation.
    eng::ParticleSystem* particle() const { return axeParticle.get(); }

    // The chop's window, as its animation events open and close it.
    void OpenWindow();
    void CloseWindow() { CanAttack = false; }

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerStay(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

private:
    bool IsNode(const eng::Collider& other) const;
    void Hit(eng::Collider& other);

    eng::Ref<eng::ParticleSystem> axeParticle;
    int collectableLayer_ = -1;
    // Nodes hit in the window now open, by entry or by standing in the blade when
    // it opened; compared, never followed.
    std::vector<const eng::Collider*> hitInWindow_;
};

}  // namespace game
