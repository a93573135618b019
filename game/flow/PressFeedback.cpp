/*
 * Answers a press on a row with motion, sound, haptics and colour. Awake records the authored
 * colours and subscribes to both button events, which lead to Taken or Refused. Each of these
 * first brings running tweens on the row to their end, then starts a routine that puts the sparkle
 * or label colours back later. A handle for each routine lets a new press replace the one still
 * running.
 */
#include "game/flow/PressFeedback.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/Services.h"
#include "game/flow/AudioManager.h"

namespace game {

void PressFeedback::Awake() {
    if (!button) button = gameObject().GetComponent<eng::Button>();
    // An empty label still gets an entry, so that colours_[i] belongs to flash[i]. Reading the
    // colours once, here, keeps a second refusal during a flash from taking the red for the
    // authored colour.
    for (const eng::Ref<eng::Text>& t : flash)
        colours_.push_back(t ? t->color : eng::Color{});
    if (eng::Image* s = sparkle.get()) {
        sparkleColour_ = s->color;
        s->gameObject().SetActive(false);
    }
    // The listeners hold a Ref and look the component up at each press, so a press after it has
    // gone does nothing.
    eng::Ref<PressFeedback> self(this);
    if (eng::Button* b = button.get()) {
        b->onClick.AddListener([self] {
            if (PressFeedback* f = self.get()) f->Taken();
        });
        b->onRefused.AddListener([self] {
            if (PressFeedback* f = self.get()) f->Refused();
        });
    }
}

void PressFeedback::Taken() {
    // Shakes and punches end where they began: completing the last one first puts
    // the row back at rest, so that quick presses do not walk it away.
    eng::Tween::CompleteAll(transform());
    // The punch is relative to the resting scale: at scale 1 and popScale 0.12 it is 0.12 on each
    // axis.
    eng::Tween::PunchScale(transform(), transform().localScale() * popScale, 0.3f, 6, 1);
    if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayFeedbackSound(true);
    if (haptic) GetServices().haptics.LightImpact();
    if (sparkle) {
        if (sparkling_) StopRoutine(sparkling_);
        sparkling_ = StartRoutine(Sparkle());
    }
}

void PressFeedback::Refused() {
    eng::Tween::CompleteAll(transform());
    eng::Tween::ShakePosition(transform(), shakeSeconds, {shakeDistance, 0, 0}, 24, 0);
    for (const eng::Ref<eng::Text>& t : flash)
        if (eng::Text* text = t.get()) text->color = refusedColor;
    // A refusal during a flash restarts the wait, so the labels stay red for the full flashSeconds
    // after the latest one.
    if (flashing_) StopRoutine(flashing_);
    flashing_ = StartRoutine(RestoreColours());
    if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayFeedbackSound(false);
    // Not subject to `haptic`, which governs only the impulse of a taken press.
    GetServices().haptics.Warning();
}

eng::Routine PressFeedback::RestoreColours() {
    // Real time: the flash reads the same in a slowed wave.
    co_await eng::WaitRealSeconds{flashSeconds};
    for (size_t i = 0; i < flash.size() && i < colours_.size(); ++i)
        if (eng::Text* text = flash[i].get()) text->color = colours_[i];
    flashing_ = {};
}

eng::Routine PressFeedback::Sparkle() {
    eng::Image* image = sparkle.get();
    eng::GameObject& go = image->gameObject();
    const eng::Color colour = sparkleColour_;
    go.SetActive(true);
    // The image may be destroyed between frames, so `sparkle` is tested before each use of the raw
    // pointer. With sparkleSeconds at 0.4, t = 0.2 gives share 0.5: scale 0.9 and half the
    // authored alpha.
    for (float t = 0; t < sparkleSeconds && sparkle; t += world().time.unscaledDeltaTime) {
        float share = sparkleSeconds > 0 ? t / sparkleSeconds : 1;
        go.transform.SetLocalScale(eng::Vec3{1, 1, 1} * (0.4f + share));
        image->color = {colour.r, colour.g, colour.b, colour.a * (1 - share)};
        co_await eng::NextFrame{};
    }
    if (sparkle) {
        image->color = colour;
        go.SetActive(false);
    }
    sparkling_ = {};
}

void PressFeedback::Describe(eng::ClassBuilder<PressFeedback>& c) {
    ENG_FIELDS(c, button, flash, sparkle, haptic, refusedColor, flashSeconds, shakeSeconds, shakeDistance, popScale,
               sparkleSeconds);
    ENG_METHODS(c, Taken, Refused);
}

}  // namespace game
