/*
 * Copies the current level's damage to the weapon and its chop speed to the animator, at start and
 * after each level change.
 */
#include "game/player/Axe.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/NameChecks.h"

namespace game {

void Axe::Start() { Apply(); }

void Axe::SetLevel(int32_t value) {
    Tool::SetLevel(value);
    // Runs after the base call because Apply reads level; otherwise the weapon and animator would
    // keep their former values.
    Apply();
}

void Axe::Apply() {
    if (Weapon* w = weaponAxe.get()) w->damage = Entry(axePowers, level, kTableGrowth);
    const float speed = GetSpeedByIndex(Entry(axeSpeeds, level, kTableGrowth));
    if (eng::Animator* a = animator.get()) a->SetFloat(strChopping, speed);
}

void Axe::Describe(eng::ClassBuilder<Axe>& c) {
    c.Inherits<Tool>();
    ENG_FIELDS(c, axePowers, axeSpeeds, weaponAxe, animator);
    c.Check([](const Axe& tool, eng::LoadCheck& check) {
        CheckParameter(check, tool.animator.get(), strChopping, eng::AnimatorParameterType::Float);
    });
}

}  // namespace game
