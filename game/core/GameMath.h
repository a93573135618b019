#pragma once
// Rounding that the per-level tables rely on. Kept free of the engine so that the
// rule can be checked on its own.

#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

// The nearest integer, a half going to the even neighbour (2.5 → 2, 3.5 → 4,
// -2.5 → -2). Values past the 32-bit range saturate to its ends, so that a table
// grown far past its authored end stays at the largest price instead of wrapping
// to a negative one. NaN gives 0.
inline int32_t RoundHalfToEven(float value) {
    if (std::isnan(value)) return 0;
    // -2^31 is exact in a float; +2^31 is the first float past the top.
    constexpr float kTop = 2147483648.0f;
    if (value >= kTop) return std::numeric_limits<int32_t>::max();
    if (value <= -kTop) return std::numeric_limits<int32_t>::min();
    // In double the fraction of any float below 2^31 is exact, so halves are told apart.
    double below = std::floor(static_cast<double>(value));
    double fraction = static_cast<double>(value) - below;
    auto result = static_cast<int64_t>(below);
    if (fraction > 0.5 || (fraction == 0.5 && (result & 1) != 0)) ++result;
    if (result > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(result);
}

}  // namespace game
