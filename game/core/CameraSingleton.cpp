/*
 * Pulses the hint object, if one is set, by scaling it.
 */
#include "game/core/CameraSingleton.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

void CameraSingleton::Start() {
    eng::GameObject* hint = taptostart.get();
    if (!hint) return;
    eng::Vec3 s = hint->transform.localScale();
    // -1 repeats without end: scale 1 grows to 1.2 in 0.4 s, then shrinks back.
    eng::Tween::Scale(hint->transform, s * 1.2f, 0.4f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);
}

void CameraSingleton::Describe(eng::ClassBuilder<CameraSingleton>& c) { ENG_FIELDS(c, taptostart); }

}  // namespace game
