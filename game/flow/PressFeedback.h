#pragma once
// What a shop row says when it is pressed. A press the row takes (a sale, an
// upgrade) pops it, plays the positive sound and a sparkle (an image that bursts
// out and fades) and, with `haptic`, a light impulse; a press on a row that is
// shown but cannot act (too few units, too few coins) shakes it sideways, flashes
// its `flash` labels red, plays the negative sound and a warning impulse. The row's
// own press action (bound in the scene) is left as it is.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class PressFeedback : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<PressFeedback>& c);

    eng::Ref<eng::Button> button;            // the one on this object when unset
    std::vector<eng::Ref<eng::Text>> flash;  // the price labels a refusal flashes
    eng::Ref<eng::Image> sparkle;            // hidden until a taken press
    bool haptic = true;                      // false where the press's own action plays one
    eng::Color refusedColor{0.86f, 0.1f, 0.08f, 1};
    float flashSeconds = 0.45f;
    float shakeSeconds = 0.35f;
    float shakeDistance = 14;  // canvas units, each way
    float popScale = 0.12f;
    float sparkleSeconds = 0.4f;

    // What a taken press and a refused one show and play.
    void Taken();
    void Refused();

    void Awake() override;

private:
    eng::Routine RestoreColours();
    eng::Routine Sparkle();
    std::vector<eng::Color> colours_;  // of `flash`, as authored
    eng::RoutineHandle flashing_, sparkling_;
    eng::Color sparkleColour_{1, 1, 1, 1};
};

}  // namespace game
