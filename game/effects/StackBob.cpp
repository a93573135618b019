/*
 * Update sets the look's local position from Rise while the piece has a parent; raised_ makes the
 * return to rest a single write.
 */
#include "game/effects/StackBob.h"

#include <cmath>

#include "engine/core/PortableMath.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

float StackBob::Rise(float gameTime, float pieceHeight) const {
    // Written this way round, the test also turns away a NaN period.
    if (!(period > 0)) return 0;
    constexpr float kTwoPi = 6.28318531f;
    const float cycles = gameTime / period;
    // Only the fraction of the cycle is used, so the angle stays small however long the game runs.
    const float phase = kTwoPi * (cycles - std::floor(cycles)) + phasePerUnit * pieceHeight;
    // Phase 0 gives 0 and half a turn gives the full height.
    return height * 0.5f * (1 - eng::Cos(phase));
}

void StackBob::Awake() { rest_ = transform().localPosition(); }

void StackBob::Update() {
    eng::Transform* piece = transform().parent();
    if (!piece) return;
    if (!piece->parent()) {
        if (raised_) transform().SetLocalPosition(rest_);
        raised_ = false;
        return;
    }
    transform().SetLocalPosition(rest_ + eng::Vec3{0, Rise(time().time, piece->localPosition().y), 0});
    raised_ = true;
}

void StackBob::Describe(eng::ClassBuilder<StackBob>& c) { ENG_FIELDS(c, height, period, phasePerUnit); }

}  // namespace game
