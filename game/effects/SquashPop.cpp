/*
 * Awake records the rest scale, OnEnable starts the clock, and LateUpdate samples the keys until
 * Settle ends the pop. While playing_ is false, neither LateUpdate nor OnDisable writes the scale.
 */
#include "game/effects/SquashPop.h"

#include "engine/anim/KeySpan.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

eng::Vec3 SquashPop::Sample(float seconds) const {
    const eng::KeySpan<ScaleKey> s = eng::FindKeySpan(keys, seconds);
    if (!s.from) return {1, 1, 1};
    // Both ends are the same key, so there is nothing to blend.
    if (s.from == s.to) return s.from->scale;
    return eng::Vec3::Lerp(s.from->scale, s.to->scale, s.t);
}

void SquashPop::Awake() { restScale_ = transform().localScale(); }

void SquashPop::OnEnable() {
    // Without keys no pop starts, so LateUpdate does not call back() on an empty list unless the
    // keys are cleared mid-pop.
    playing_ = !keys.empty();
    startedAt_ = time().time;
}

// Disabled mid-pop, the object keeps its proper size for the next time it shows.
void SquashPop::OnDisable() {
    if (playing_) Settle();
}

void SquashPop::Settle() {
    playing_ = false;
    transform().SetLocalScale(restScale_);
}

void SquashPop::LateUpdate() {
    if (!playing_) return;
    const float t = time().time - startedAt_;
    if (t >= keys.back().time) {
        Settle();
        return;
    }
    const eng::Vec3 k = Sample(t);
    // A rest scale of 2 and a multiple of 1.2 give 2.4 on that axis.
    transform().SetLocalScale({restScale_.x * k.x, restScale_.y * k.y, restScale_.z * k.z});
}

void ScaleKey::Describe(eng::ClassBuilder<ScaleKey>& c) { ENG_FIELDS(c, time, scale); }

void SquashPop::Describe(eng::ClassBuilder<SquashPop>& c) { ENG_FIELDS(c, keys); }

}  // namespace game
