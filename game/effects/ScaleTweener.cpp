/*
 * Start sets one looping tween going, and OnDisable calls KillAll for the transform as a whole.
 */
#include "game/effects/ScaleTweener.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

void ScaleTweener::Start() {
    // From a scale of 2 the target is 2.4.
    eng::Tween::Scale(transform(), transform().localScale() * 1.2f, 0.5f)
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

void ScaleTweener::OnDisable() { eng::Tween::KillAll(transform()); }

void ScaleTweener::Describe(eng::ClassBuilder<ScaleTweener>&) {}

}  // namespace game
