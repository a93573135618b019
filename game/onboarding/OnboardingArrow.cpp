/*
 * Shakes the arrow's transform once from Start; the zero in the strength leaves y out of the
 * shake.
 */
#include "game/onboarding/OnboardingArrow.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

void OnboardingArrow::Start() {
    eng::Tween::ShakePosition(transform(), kShakeSeconds, {1, 0, 1}, kShakeVibrato, kShakeRandomness, false, true);
}

void OnboardingArrow::Describe(eng::ClassBuilder<OnboardingArrow>&) {}

}  // namespace game
