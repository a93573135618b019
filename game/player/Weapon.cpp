/*
 * Turns blade contacts into hits. Awake and Start look up the layer number and the particles once,
 * so OnTriggerEnter only has to test CanAttack and the layer before it acts.
 */
#include "game/player/Weapon.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/IDamageable.h"
#include "game/core/SceneNames.h"
#include "game/core/Services.h"

namespace game {

void Weapon::Awake() { collectableLayer_ = world().layers.NameToLayer(layers::kCollectable); }

void Weapon::Start() {
    if (eng::GameObject* holder = world().FindWithTag(tags::kPickaxe))
        axeParticle = holder->GetComponentInChildren<eng::ParticleSystem>(true);
}

void Weapon::OnDisable() { CanAttack = false; }

void Weapon::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& node = other.gameObject();
    if (!CanAttack || node.layer != collectableLayer_) return;
    GetServices().haptics.SoftImpact();
    // A collectable without IDamageable takes no damage but still gives the haptic and the
    // particles.
    if (auto* target = node.GetComponent<IDamageable>()) target->Damage(damage);
    if (eng::ParticleSystem* ps = axeParticle.get()) {
        ps->transform().SetPosition(other.ClosestPointOnBounds(transform().position()));
        ps->Play();
    }
}

void Weapon::Describe(eng::ClassBuilder<Weapon>& c) { ENG_FIELDS(c, damage, main, CanAttack); }

}  // namespace game
