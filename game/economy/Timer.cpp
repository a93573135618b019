/*
 * Shows a countdown as a ring that fills as `current` falls towards 0, with a colour and an
 * exclamation mark for urgency.
 */
#include "game/economy/Timer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"

namespace game {

void Timer::Awake() {
    if (!timer) timer = gameObject().GetComponent<eng::Image>();
    if (eng::Image* ring = timer.get()) ring->color = kGreen;
}

void Timer::SetTimer(float max, float current) {
    eng::Image* ring = timer.get();
    if (!ring) return;
    // std::clamp keeps a NaN as it is, which is what the next call's reset relies on.
    const float t = std::clamp(1 - current / max, 0.0f, 1.0f);
    if (std::isnan(ring->fillAmount)) ring->fillAmount = 0;
    // Read before the tween starts: orange, red and the mark follow the fill already reached, not
    // the new target. With 1 of 10 left, t is 0.9, yet a ring at 0.7 turns only yellow.
    const float before = ring->fillAmount;
    eng::Tween::To<float>(
        *this, [ring] { return ring->fillAmount; }, [ring](float v) { ring->fillAmount = v; }, t, kFillSeconds);
    if (t < 0.5f) {
        ring->color = kGreen;
    } else {
        ring->color = kYellow;
        if (before >= 0.75f) ring->color = kOrange;
        if (before >= 0.85f) ring->color = kRed;
    }
    if (eng::GameObject* mark = goExclamation.get()) mark->SetActive(before >= 0.85f);
}

void Timer::Describe(eng::ClassBuilder<Timer>& c) { ENG_FIELDS(c, timer, goExclamation); }

}  // namespace game
