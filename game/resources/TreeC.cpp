/*
 * Takes a tree through hits, shrinking parts, its fall and its refill. Each hit pays the inventory
 * at once, but the fall waits for a tween: when a part has shrunk, TryToKill runs and returns
 * early while health is left.
 */
#include "game/resources/TreeC.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/GameMath.h"
#include "game/resources/Inventory.h"

namespace game {

void TreeC::Damage(int amount) {
    health = SaturatingSubtract(health, 1);
    if (eng::GameObject* shaken = mainTransform.get())
        eng::Tween::ShakeScale(shaken->transform, kShakeSeconds, {kShakeStrength, kShakeStrength, kShakeStrength}, 10,
                               90, true);
    if (Inventory* inventory = Inventory::instance.get())
        inventory->UpdateResourceCount(type, transform().position(), amount);
    if (eng::ParticleSystem* ps = particle.get()) ps->Play();
    if (health % 2 != 0) return;
    if (index_ >= static_cast<int32_t>(parts.size())) return;
    // The callback captures a raw this, hence the link to this component.
    if (eng::GameObject* part = parts[static_cast<size_t>(index_)].get())
        eng::Tween::Scale(part->transform, 0.0f, kPartShrinkSeconds).OnComplete([this] { TryToKill(); }).LinkTo(*this);
    index_ += 1;
}

void TreeC::TryToKill() {
    if (health > 0) return;
    transform().SetPosition(kFallenPosition);
    for (const auto& part : parts)
        if (part) part->SetActive(false);
    transform().SetLocalScale({1, 1, 1});
    index_ = 0;
    // Two hits a part keep the parity test in Damage in step with index_: with 3 parts, health 6,
    // the hits leaving 4, 2 and 0 shrink parts 0, 1 and 2.
    health = 2 * static_cast<int32_t>(parts.size());
    if (Root* r = root.get()) StartRoutine(r->Respawn(parts));
}

void TreeC::Describe(eng::ClassBuilder<TreeC>& c) { ENG_FIELDS(c, health, root, type, particle, mainTransform, parts); }

}  // namespace game
