/*
 * Turns the remaining cooldown into a fill target, a colour and a label. Awake settles which image
 * is the ring; SetTimer returns early without one, leaving the mark and the seconds text untouched
 * too, while SetWave does not depend on it.
 */
#include "game/defence/Timer.h"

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
    // With max 20 and current 5 the target is 1 - 0.25 = 0.75. The clamp covers a current above
    // max or below zero.
    const float t = max == 0 ? (current > 0 ? 0.0f : 1.0f) : std::clamp(1 - current / max, 0.0f, 1.0f);
    // NaN would fail each threshold comparison below.
    if (std::isnan(ring->fillAmount)) ring->fillAmount = 0;
    const float before = ring->fillAmount;
    // A repeated target leaves the running tween alone instead of restarting its full second.
    if (!fill_.IsPlaying() || fillTarget_ != t) {
        fill_.Kill();
        fill_ = eng::Tween::To<float>(
            *this, [ring] { return ring->fillAmount; }, [ring](float v) { ring->fillAmount = v; }, t, kFillSeconds);
        fillTarget_ = t;
    }
    if (t < 0.5f) {
        ring->color = kGreen;
    } else {
        ring->color = kYellow;
        if (before >= 0.75f) ring->color = kOrange;
        if (before >= 0.85f) ring->color = kRed;
    }
    if (eng::GameObject* mark = goExclamation.get()) mark->SetActive(before >= 0.85f && current > 0);
    if (eng::Text* text = secondsText.get()) text->text = SecondsLabel(current);
}

void Timer::SetWave(int number) {
    if (eng::Text* text = waveText.get()) text->text = "Wave " + std::to_string(number);
}

std::string Timer::SecondsLabel(float seconds) {
    // Written as a negation so that NaN also gives "0".
    if (!(seconds > 0)) return "0";
    // Capped before the cast, since converting a float too large for the integer is undefined.
    // 59.2 rounds up to 60 and reads "1:00".
    const long long whole = seconds >= 1e9f ? 999999999LL : static_cast<long long>(std::ceil(seconds));
    if (whole < 60) return std::to_string(whole);
    const long long s = whole % 60;
    return std::to_string(whole / 60) + (s < 10 ? ":0" : ":") + std::to_string(s);
}

void Timer::Describe(eng::ClassBuilder<Timer>& c) { ENG_FIELDS(c, timer, goExclamation, secondsText, waveText); }

}  // namespace game
