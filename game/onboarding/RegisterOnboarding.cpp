/*
 * Registers the tutorial's three component classes with the component registry under their class
 * names, which are written out as text and must be unique.
 */
#include "game/onboarding/RegisterOnboarding.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/onboarding/OnboardingArrow.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/onboarding/OnboardingTriggers.h"

namespace game {

void RegisterOnboardingComponents(eng::ComponentRegistry& reg) {
    reg.Class<OnboardingManager>("OnboardingManager");
    reg.Class<OnboardingTriggers>("OnboardingTriggers");
    reg.Class<OnboardingArrow>("OnboardingArrow");
}

}  // namespace game
