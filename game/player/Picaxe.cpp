/*
 * Copies the current level's damage to the weapon and its chop speed to the animator, at start and
 * after each level change.
 */
#include "game/player/Picaxe.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/NameChecks.h"

namespace game {

void Picaxe::Start() { Apply(); }

void Picaxe::SetLevel(int32_t value) {
    Tool::SetLevel(value);
    Apply();
}

void Picaxe::Apply() {
    if (Weapon* w = weaponPickaxe.get()) w->damage = Entry(picaxePowers, level, kTableGrowth);
    // The table holds a step, which GetSpeedByIndex turns into the animator's value, whereas the
    // damage entry is used as it stands.
    const float speed = GetSpeedByIndex(Entry(picaxeSpeeds, level, kTableGrowth));
    if (eng::Animator* a = animator.get()) a->SetFloat(strChopping, speed);
}

void Picaxe::Describe(eng::ClassBuilder<Picaxe>& c) {
    c.Inherits<Tool>();
    ENG_FIELDS(c, picaxePowers, picaxeSpeeds, weaponPickaxe, animator);
    c.Check([](const Picaxe& tool, eng::LoadCheck& check) {
        CheckParameter(check, tool.animator.get(), strChopping, eng::AnimatorParameterType::Float);
    });
}

}  // namespace game
