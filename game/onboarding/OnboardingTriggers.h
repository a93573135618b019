#pragma once
// A trigger volume of the tutorial that counts the player's visits into the
// manager's onBoardingCounter: its first visit at any time, later ones only once
// the wood has been fetched (stage 2).

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace eng {
class Collider;
}

namespace game {

class OnboardingManager;

class OnboardingTriggers : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<OnboardingTriggers>& c);

    void OnTriggerEnter(eng::Collider& other) override;

protected:
    void Start() override;

private:
    eng::Ref<OnboardingManager> oM;
    int32_t playerEnterCount = 0;
};

}  // namespace game
