#include "game/effects/CoinSpin.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {
// Face on again after half a turn: an icon looks the same from both sides.
constexpr float kHalfTurn = 180;
}  // namespace

// A pooled icon handed out again starts still and face on wherever it was left.
void CoinSpin::OnEnable() {
    last_ = transform().position();
    angle_ = 0;
}

void CoinSpin::LateUpdate() {
    const eng::Vec3 p = transform().position();
    const bool moving = !(p == last_);
    last_ = p;
    if (!moving && angle_ == 0) return;
    angle_ += degreesPerSecond * time().deltaTime;
    if (angle_ >= kHalfTurn) angle_ = moving ? std::fmod(angle_, kHalfTurn) : 0;
    transform().SetLocalRotation(eng::Quat::Euler({0, angle_, 0}));
}

void CoinSpin::Describe(eng::ClassBuilder<CoinSpin>& c) { ENG_FIELDS(c, degreesPerSecond); }

}  // namespace game
