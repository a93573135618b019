/*
 * Drives the parent's animator to run and attack, and dies at once, with no delay before the base
 * death.
 */
#include "game/defence/Sword.h"

#include "engine/scene/ComponentRegistry.h"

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
    // The animator belongs to the parent, so deactivating this object does not stop it.
    if (eng::Animator* a = animator.get()) a->SetEnabled(false);
}

void Sword::Describe(eng::ClassBuilder<Sword>& c) { c.Inherits<PathFollow>(); }

}  // namespace game
