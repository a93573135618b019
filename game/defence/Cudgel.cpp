/*
 * Fits the shared path walker with this enemy's body height and animator calls: a run trigger on
 * enabling, an attack flag when the animation changes, and the animator switched off after the
 * base death handling.
 */
#include "game/defence/Cudgel.h"

#include "engine/scene/ComponentRegistry.h"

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

void Cudgel::Describe(eng::ClassBuilder<Cudgel>& c) { c.Inherits<PathFollow>(); }

}  // namespace game
