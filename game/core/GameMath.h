#pragma once
// Rounding that the per-level tables rely on, and the additions every count and
// level of the game goes through. Kept free of the engine so that the rules can be
// checked on their own.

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

// a + b held to the 32-bit range. Counts, levels and healths are saved and shown;
// one that wrapped past the top would come back negative (a wave count clamped to
// 0, coins gone), so at the ends they stay put instead.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// a - b held to the 32-bit range (b = INT32_MIN included).
inline int32_t SaturatingSubtract(int32_t a, int32_t b) {
    const int64_t difference = static_cast<int64_t>(a) - b;
    if (difference > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (difference < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(difference);
}

// The float value truncated towards minus infinity and held to the 32-bit range;
// NaN gives 0. For products of a tuning rate and a count, which a scene can make
// as large as a float goes.
inline int32_t FloorToInt32(double value) {
    if (std::isnan(value)) return 0;
    const double below = std::floor(value);
    if (below >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (below <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(below);
}

}  // namespace game
