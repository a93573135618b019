#include "game/defence/Ogre.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/SceneNames.h"
#include "game/player/CameraFollow.h"

namespace game {

void Ogre::OnEnable() {
    TakeParentAnimator();
    if (eng::Animator* a = animator.get()) a->SetTrigger(kRunTrigger);
    cam = FindTagged(*this, tags::kMainCamera);
}

void Ogre::SetPosition() { PlaceBody(kBodyHeight); }

void Ogre::ChangeAnimation() {
    if (eng::Animator* a = animator.get()) a->SetBool(kAttackFlag, true);
}

// Runs once per ogre: Damage starts a death only at the first lethal hit.
void Ogre::Die() {
    StartRoutine(DeathRoutine());
    eng::Transform& root = transform().root();
    eng::Tween::MoveY(root, transform().position().y - dieOffsetY, dieOffsetDuration).SetDelay(delay);
}

eng::Routine Ogre::DeathRoutine() {
    if (eng::Animator* a = animator.get()) {
        a->applyRootMotion = true;
        a->SetTrigger(kDieTrigger);
    }
    co_await eng::WaitSeconds{kShakeAfter};
    if (eng::GameObject* c = cam.get())
        if (CameraFollow* follow = c->GetComponent<CameraFollow>()) follow->CamShake();
    PathFollow::Die();
}

void Ogre::Describe(eng::ClassBuilder<Ogre>& c) {
    c.Inherits<PathFollow>();
    ENG_FIELDS(c, cam, dieOffsetY, dieOffsetDuration, delay);
    c.Check([](const Ogre&, eng::LoadCheck& check) {
        const eng::Animator* a = ParentAnimator(check.object());
        CheckParameter(check, a, kRunTrigger, eng::AnimatorParameterType::Trigger);
        CheckParameter(check, a, kAttackFlag, eng::AnimatorParameterType::Bool);
        CheckParameter(check, a, kDieTrigger, eng::AnimatorParameterType::Trigger);
    });
}

}  // namespace game
