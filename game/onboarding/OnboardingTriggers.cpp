/*
 * Counts the player's entries into a trigger volume and passes some of them on to the tutorial
 * manager, whose stage 3 waits for them.
 */
#include "game/onboarding/OnboardingTriggers.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/onboarding/OnboardingManager.h"

namespace game {

void OnboardingTriggers::Start() {
    if (!oM)
        if (eng::GameObject* go = FindTagged(*this, tags::kOnboardingManager))
            oM = go->GetComponent<OnboardingManager>();
}

void OnboardingTriggers::OnTriggerEnter(eng::Collider& other) {
    if (!other.gameObject().CompareTag(tags::kPlayer)) return;
    ++playerEnterCount;
    OnboardingManager* manager = oM.get();
    if (!manager) return;
    // Visit 1 counts; visits 2 and 3 before stage 2 do not; visit 4 after it brings the counter to
    // 2, which is kReturnVisits.
    if (playerEnterCount == 1 || manager->stage2) ++manager->onBoardingCounter;
}

void OnboardingTriggers::Describe(eng::ClassBuilder<OnboardingTriggers>& c) { ENG_FIELDS(c, oM, playerEnterCount); }

}  // namespace game
