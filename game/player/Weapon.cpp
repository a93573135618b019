/*
 * Turns the blade's trigger reports into hits on resource nodes while a swing's window is open.
 * Entry and stay reports both end in Hit, which records the collider so that later stay reports in
 * the same window pass it over. Leaving a node or opening a new window forgets it.
 */
#include "game/player/Weapon.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/IDamageable.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/core/Services.h"

namespace game {

void Weapon::Awake() { collectableLayer_ = world().layers.NameToLayer(layers::kCollectable); }

void Weapon::Start() {
    if (eng::GameObject* holder = FindTagged(*this, tags::kPickaxe))
        axeParticle = holder->GetComponentInChildren<eng::ParticleSystem>(true);
}

void Weapon::OnDisable() {
    CanAttack = false;
    hitInWindow_.clear();
}

void Weapon::OpenWindow() {
    // CloseWindow leaves the list as it was, so the clearing here is what lets a trunk hit in the
    // last swing be hit again in this one.
    CanAttack = true;
    // Whatever the blade stands in is hit at the next overlap report.
    hitInWindow_.clear();
}

bool Weapon::IsNode(const eng::Collider& other) const { return other.gameObject().layer == collectableLayer_; }

void Weapon::Hit(eng::Collider& other) {
    hitInWindow_.push_back(&other);
    GetServices().haptics.SoftImpact();
    if (auto* target = other.gameObject().GetComponent<IDamageable>()) target->Damage(damage);
    if (eng::ParticleSystem* ps = axeParticle.get()) {
        ps->transform().SetPosition(other.ClosestPointOnBounds(transform().position()));
        ps->Play();
    }
}

void Weapon::OnTriggerEnter(eng::Collider& other) {
    // The list isn't consulted here: a fresh entry counts even if the node was hit earlier in the
    // window.
    if (CanAttack && IsNode(other)) Hit(other);
}

void Weapon::OnTriggerStay(eng::Collider& other) {
    if (!CanAttack || !IsNode(other)) return;
    for (const eng::Collider* hit : hitInWindow_)
        if (hit == &other) return;
    Hit(other);
}

void Weapon::OnTriggerExit(eng::Collider& other) {
    // Entering it again in the same window is another hit, by the entry.
    std::erase(hitInWindow_, &other);
}

void Weapon::Describe(eng::ClassBuilder<Weapon>& c) { ENG_FIELDS(c, damage, main, CanAttack); }

}  // namespace game
