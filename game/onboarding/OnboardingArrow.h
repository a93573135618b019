#pragma once
// An arrow of the tutorial: shakes once, sideways, the first time it is shown.

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace game {

class OnboardingArrow : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<OnboardingArrow>& c);

    static constexpr float kShakeSeconds = 0.5f;
    static constexpr int kShakeVibrato = 2;
    static constexpr float kShakeRandomness = 5;

protected:
    void Start() override;
};

}  // namespace game
