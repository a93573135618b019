#pragma once
// Easing curves: each maps the linear progress of a tween leg, 0 to 1, onto the
// fraction of the way from the start value to the end value. Every curve gives
// exactly 0 at 0 and exactly 1 at 1; the Back and Elastic curves overshoot between.

#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/PortableMath.h"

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

namespace ease_detail {

constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;

inline float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

inline float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - Cos(t * kPi * 0.5f);
        case Ease::OutSine:
            return Sin(t * kPi * 0.5f);
        case Ease::InOutSine:
            return -0.5f * (Cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = 1 - t;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            float u = 1 - t;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InExpo:
            return Exp2(10 * (t - 1));
        case Ease::OutExpo:
            return 1 - Exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? 0.5f * Exp2(20 * t - 10) : 1 - 0.5f * Exp2(-20 * t + 10);
        case Ease::InBack:
            return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return 0.5f * u * u * ((kBackInOut + 1) * u - kBackInOut);
            u -= 2;
            return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
        }
        case Ease::InElastic:
            return -Exp2(10 * (t - 1)) * Sin((t - 1.075f) * (2 * kPi) / 0.3f);
        case Ease::OutElastic:
            return Exp2(-10 * t) * Sin((t - 0.075f) * (2 * kPi) / 0.3f) + 1;
        case Ease::InOutElastic: {
            float u = 2 * t - 1;
            constexpr float p = 0.45f, s = p / 4;
            if (u < 0) return -0.5f * Exp2(10 * u) * Sin((u - s) * (2 * kPi) / p);
            return 0.5f * Exp2(-10 * u) * Sin((u - s) * (2 * kPi) / p) + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? 0.5f * (1 - OutBounce(1 - 2 * t)) : 0.5f * OutBounce(2 * t - 1) + 0.5f;
    }
    return t;
}

}  // namespace ease_detail

// Inline: the tween update calls it once per tween per frame.
inline float EaseValue(Ease ease, float t) {
    // The ends are pinned so that a finished leg lands exactly on its value
    // whatever rounding the curve's formula carries.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (ease == Ease::OutQuad) return t * (2 - t);  // the default, without the dispatch
    return ease_detail::Evaluate(ease, t);
}

}  // namespace eng
