#include "game/defence/Cudgel.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/core/NameChecks.h"

namespace game {

void Cudgel::OnEnable() {
    TakeParentAnimator();
    if (eng::Animator* a = animator.get()) a->SetTrigger(kRunTrigger);
}

void Cudgel::SetPosition() { PlaceBody(kBodyHeight); }

void Cudgel::ChangeAnimation() {
    if (eng::Animator* a = animator.get()) a->SetBool(kAttackFlag, true);
}

void Cudgel::Die() {
    PathFollow::Die();
    if (eng::Animator* a = animator.get()) a->SetEnabled(false);
}

void Cudgel::Describe(eng::ClassBuilder<Cudgel>& c) {
    c.Inherits<PathFollow>();
    c.Check([](const Cudgel&, eng::LoadCheck& check) {
        const eng::Animator* a = ParentAnimator(check.object());
        CheckParameter(check, a, kRunTrigger, eng::AnimatorParameterType::Trigger);
        CheckParameter(check, a, kAttackFlag, eng::AnimatorParameterType::Bool);
    });
}

}  // namespace game
