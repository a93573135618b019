#pragma once
// The on-screen ring of the cooldown before the next wave (one per scene, tag
// "Timer"). Each SetTimer call eases the ring's fill towards the share of the
// cooldown that has passed and colours it: green in the first half, then yellow,
// orange and red. The later colours and the exclamation mark are read from the fill
// the ring stood at when the call came, so with one call a second they trail the
// target by about one call. One fill tween runs at a time: a call with a new target replaces it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

class Timer : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Timer>& c);

    eng::Ref<eng::Image> timer;  // the ring; the image on this object when unset
    eng::Ref<eng::GameObject> goExclamation;
    eng::Ref<eng::Text> secondsText;  // may be empty: the seconds left, "45" or "2:05"
    eng::Ref<eng::Text> waveText;     // may be empty: "Wave " and the number of the wave to come

    static constexpr eng::Color kGreen{0, 1, 0, 1};
    static constexpr eng::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
    static constexpr eng::Color kOrange{1, 0.6901961f, 0, 0.5882353f};
    static constexpr eng::Color kRed{1, 0, 0, 1};
    static constexpr float kFillSeconds = 1;

    // A cooldown of `max` seconds with `current` seconds left. A zero maximum fills
    // the ring with nothing left (0/0: the wave is due) and empties it otherwise.
    // The exclamation mark shows while the wave is near, not once it has come.
    void SetTimer(float max, float current);
    // The wave that the cooldown leads to, counted from 1.
    void SetWave(int number);
    // "45", "1:05": whole seconds, rounded up, so that 0 shows only when the time is up.
    static std::string SecondsLabel(float seconds);

    void Awake() override;

private:
    eng::Tween fill_;
    float fillTarget_ = 0;
};

}  // namespace game
