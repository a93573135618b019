#include "game/effects/StackBob.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/PortableMath.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {

// The stack's columns put several pieces at each height, and pieces of one kind
// share their period and phase, so they rise alike: the rise (its cosine is most
// of a bob's cost) is worked out once for them a frame and remembered by all it
// depends on, bit for bit, in a slot chosen by the piece's height.
struct Remembered {
    float gameTime = 0, period = 0, phasePerUnit = 0, height = 0, pieceHeight = 0;
    bool operator==(const Remembered& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(Remembered) == 5 * sizeof(float));

struct RememberedRise {
    Remembered from;
    float rise = 0;
    bool valid = false;
};

thread_local std::array<RememberedRise, 32> remembered;

}  // namespace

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
    // Reached through the object, in line: a full stack runs this sixty times a frame.
    eng::GameObject& look = gameObject();
    eng::Transform* piece = look.transform.parent();
    if (!piece) return;
    if (!piece->parent()) {
        if (raised_) look.transform.SetLocalPosition(rest_);
        raised_ = false;
        return;
    }
    const Remembered from{look.world().time.time, period, phasePerUnit, height, piece->localPosition().y};
    uint32_t bits;
    std::memcpy(&bits, &from.pieceHeight, sizeof bits);
    RememberedRise& slot = remembered[(bits * 2654435761u) >> 27];
    if (!slot.valid || !(slot.from == from)) slot = {from, Rise(from.gameTime, from.pieceHeight), true};
    look.transform.SetLocalPosition(rest_ + eng::Vec3{0, slot.rise, 0});
    raised_ = true;
}

void StackBob::Describe(eng::ClassBuilder<StackBob>& c) { ENG_FIELDS(c, height, period, phasePerUnit); }

}  // namespace game
