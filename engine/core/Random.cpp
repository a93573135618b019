/*
 * Advances a 64-bit state and maps its 32-bit outputs to floats, integer ranges and points in a
 * disc. Some calls draw a varying number of outputs, so call order affects later results.
 */
#include "engine/core/Random.h"

#include <utility>

namespace eng {

// PCG32 (XSH RR): small state, good statistics, identical everywhere.
void Random::Seed(uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Keeps 24 bits, which a float holds exactly, so the result cannot round up to 1.
float Random::Value() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }

int Random::Range(int min, int max) {
    if (min > max) std::swap(min, max);
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min)) + 1;
    // Rejection keeps every value equally likely.
    uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
    uint64_t r;
    do {
        r = NextU32();
    } while (span <= (uint64_t{1} << 32) && r >= limit);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
    float t = static_cast<float>(NextU32()) * (1.0f / 4294967295.0f);
    return min + (max - min) * t;
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 p{Value() * 2 - 1, Value() * 2 - 1};
        if (p.SqrLength() <= 1.0f) return p;
    }
}

}  // namespace eng
