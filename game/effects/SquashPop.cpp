#include "game/effects/SquashPop.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

eng::Vec3 SquashPop::Sample(float seconds) const {
    if (keys.empty()) return {1, 1, 1};
    if (seconds <= keys.front().time) return keys.front().scale;
    for (size_t i = 1; i < keys.size(); ++i) {
        const ScaleKey& a = keys[i - 1];
        const ScaleKey& b = keys[i];
        if (seconds > b.time) continue;
        const float span = b.time - a.time;
        return eng::Vec3::Lerp(a.scale, b.scale, span > eng::kEpsilon ? (seconds - a.time) / span : 1.0f);
    }
    return keys.back().scale;
}

void SquashPop::Awake() { restScale_ = transform().localScale(); }

void SquashPop::OnEnable() {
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
    transform().SetLocalScale({restScale_.x * k.x, restScale_.y * k.y, restScale_.z * k.z});
}

void ScaleKey::Describe(eng::ClassBuilder<ScaleKey>& c) { ENG_FIELDS(c, time, scale); }

void SquashPop::Describe(eng::ClassBuilder<SquashPop>& c) { ENG_FIELDS(c, keys); }

}  // namespace game
