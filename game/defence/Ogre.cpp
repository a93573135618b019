/*
 * Gives the base walker the ogre's values and stretches its death over time: the animation and the
 * delayed sinking are started at the lethal hit, while the base death waits for the camera shake.
 */
#include "game/defence/Ogre.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/SceneNames.h"
#include "game/player/CameraFollow.h"

namespace game {

Ogre::Ogre() {
    runTrigger = "Cudgel Run";
    attackFlag = "Cudgel Attack";
    bodyHeight = 9.1f;
}

void Ogre::OnEnable() {
    PathFollow::OnEnable();
    cam = FindTagged(*this, tags::kMainCamera);
}

// Runs once per ogre: Damage starts a death only at the first lethal hit.
void Ogre::Die() {
    StartRoutine(DeathRoutine());
    eng::Transform& root = transform().root();
    // With the default values the sinking starts 2 s after the lethal hit, later than the base
    // death at 1.27 s, and ends at 4 s. It moves the root, since the base death deactivates this
    // object.
    eng::Tween::MoveY(root, transform().position().y - dieOffsetY, dieOffsetDuration).SetDelay(delay);
}

eng::Routine Ogre::DeathRoutine() {
    if (eng::Animator* a = animator.get()) {
        a->applyRootMotion = true;
        a->SetTrigger(dieTrigger);
    }
    co_await eng::WaitSeconds{kShakeAfter};
    if (eng::GameObject* c = cam.get())
        if (CameraFollow* follow = c->GetComponent<CameraFollow>()) follow->CamShake();
    // Until this call isDead is still false and the ogre stays registered with the spawner; only
    // dying() tells that its death has begun.
    PathFollow::Die();
}

void Ogre::Describe(eng::ClassBuilder<Ogre>& c) {
    c.Inherits<PathFollow>();
    ENG_FIELDS(c, cam, dieTrigger, dieOffsetY, dieOffsetDuration, delay);
    c.Check([](const Ogre& o, eng::LoadCheck& check) {
        CheckParameter(check, ParentAnimator(check.object()), o.dieTrigger, eng::AnimatorParameterType::Trigger,
                       "dieTrigger");
    });
}

}  // namespace game
