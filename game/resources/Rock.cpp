/*
 * Runs a rock's life as a chain of tween completions: Damage starts a shake, its end calls Shrink,
 * whose own end calls TryToKill, which may start the Respawn routine. The steps share health, and
 * further hits can change it while a tween runs, so each step reads it afresh.
 */
#include "game/resources/Rock.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/GameMath.h"
#include "game/resources/Inventory.h"

namespace game {

void Rock::Awake() {
    initialPosition_ = transform().position();
    if (eng::GameObject* mesh = meshT.get()) initialScale_ = mesh->transform.localScale();
}

void Rock::Damage(int amount) {
    // One point goes whatever the amount, which serves only as the yield passed to the inventory
    // below.
    health = SaturatingSubtract(health, 1);
    if (eng::ParticleSystem* ps = psRock.get()) ps->Play();
    if (eng::GameObject* mesh = meshT.get())
        eng::Tween::ShakeScale(mesh->transform, kShakeSeconds, {kShakeStrength, kShakeStrength, kShakeStrength}, 10, 90,
                               true)
            .OnComplete([this] { Shrink(); })
            .LinkTo(*this);
    if (Inventory* inventory = Inventory::instance.get())
        inventory->UpdateResourceCount(type, transform().position(), amount);
}

void Rock::Shrink() {
    // Health as it stands when the shake ends, not as the hit left it.
    if (health % 2 != 0) return;
    eng::GameObject* mesh = meshT.get();
    if (!mesh) return;
    // From health 6, two hits leave 4 and a scale of 0.6; at 0 the mesh still has scale 0.2 when
    // TryToKill moves the rock away.
    eng::Tween::Scale(mesh->transform, (static_cast<float>(health) + 2) / 10.0f, kShrinkSeconds)
        .OnComplete([this] { TryToKill(); })
        .LinkTo(*this);
}

void Rock::TryToKill() {
    if (health > 0) return;
    transform().SetPosition(kFallenPosition);
    StartRoutine(Respawn());
}

eng::Routine Rock::Respawn() {
    co_await eng::WaitSeconds{kRegrowSeconds};
    transform().SetPosition(initialPosition_);
    health = kRegrownHealth;
    if (eng::GameObject* mesh = meshT.get()) eng::Tween::Scale(mesh->transform, initialScale_, kRegrowScaleSeconds);
}

void Rock::Describe(eng::ClassBuilder<Rock>& c) { ENG_FIELDS(c, health, meshT, type, psRock); }

}  // namespace game
