#pragma once
// Easing curves: each maps the linear progress of a tween leg, 0 to 1, onto the
// fraction of the way from the start value to the end value. Every curve gives
// exactly 0 at 0 and exactly 1 at 1; the Back and Elastic curves overshoot between.

#include <cstdint>

namespace eng {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve of every tween that names none (shakes and punches excepted: they
// shape their own motion and run on linear time).
constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease ease, float t);

}  // namespace eng
