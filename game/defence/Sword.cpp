#include "game/defence/Sword.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/NameChecks.h"

namespace game {

void Sword::OnEnable() {
    TakeParentAnimator();
    if (eng::Animator* a = animator.get()) a->SetTrigger(kRunTrigger);
}

void Sword::SetPosition() { PlaceBody(kBodyHeight); }

void Sword::ChangeAnimation() {
    if (eng::Animator* a = animator.get()) a->SetBool(kAttackFlag, true);
}

void Sword::Die() {
    PathFollow::Die();
    if (eng::Animator* a = animator.get()) a->SetEnabled(false);
}

void Sword::Describe(eng::ClassBuilder<Sword>& c) {
    c.Inherits<PathFollow>();
    c.Check([](const Sword&, eng::LoadCheck& check) {
        const eng::Animator* a = ParentAnimator(check.object());
        CheckParameter(check, a, kRunTrigger, eng::AnimatorParameterType::Trigger);
        CheckParameter(check, a, kAttackFlag, eng::AnimatorParameterType::Bool);
    });
}

}  // namespace game
