#pragma once
// The game's one source of randomness. It is our own generator and our own range
// mapping, not <random>'s distributions, so that a seed gives the same game on
// libstdc++ (desktop) and libc++ (web).

#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // A float in [0, 1).
    float Value();
    // Both ends included; min > max is answered with the range swapped.
    int Range(int min, int max);
    // A float in [min, max].
    float Range(float min, float max);
    Vec2 InsideUnitCircle();
    uint64_t seed() const { return seed_; }

private:
    uint64_t state_ = 0, inc_ = 0, seed_ = 0;
};

}  // namespace eng
