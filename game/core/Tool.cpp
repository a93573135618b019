/*
 * Raises a tool's level and computes its level tables on demand. Upgrade goes through SetLevel,
 * which also plays the effects. Entry seeds a table, then extends it in place with Grow, each new
 * value being derived from the rounded one before it.
 */
#include "game/core/Tool.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/core/Services.h"

namespace game {

void Tool::SetLevel(int32_t value) {
    level = value;
    if (IUpgradeEffect* effect = stack.get()) effect->PlayUpgradeParticle();
    GetServices().haptics.Success();
}

void Tool::Upgrade() {
    int32_t current = Level();
    // The level is a 32-bit number; past its top an upgrade would wrap to a
    // negative level.
    if (current == std::numeric_limits<int32_t>::max()) {
        eng::Log::Error(name() + ": the level cannot rise past " + std::to_string(current));
        return;
    }
    SetLevel(current + 1);
}

void Tool::InitializeList(std::vector<int32_t>& list) {
    while (list.size() < 2)
        list.push_back(1);
}

// Multiplies by the fraction and rounds to nearest, ties to even. With 3/2, 5 gives 7.5 and so 8,
// while 3 gives 4.5 and so 4. The denominator must be positive.
int32_t Tool::Grow(int32_t last, Growth factor) {
    // |last| ≤ 2^31 and the numerators are small: the product fits in 64 bits.
    const int64_t product = static_cast<int64_t>(last) * factor.numerator;
    int64_t quotient = product / factor.denominator;
    int64_t remainder = product % factor.denominator;
    if (remainder < 0) {  // floor division, so that the remainder counts upwards
        remainder += factor.denominator;
        --quotient;
    }
    const int64_t twice = 2 * remainder;
    if (twice > factor.denominator || (twice == factor.denominator && (quotient & 1) != 0)) ++quotient;
    return static_cast<int32_t>(
        std::clamp<int64_t>(quotient, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t Tool::Entry(std::vector<int32_t>& list, int64_t index, Growth factor) {
    InitializeList(list);
    if (index < 0) {
        eng::Log::Error("Tool: a level table has no entry " + std::to_string(index) + "; entry 0 is used");
        return list.front();
    }
    while (static_cast<int64_t>(list.size()) <= index) {
        int32_t next = Grow(list.back(), factor);
        // A value that grows to itself would repeat for good, as 1 does with 5/4, so it answers
        // for every later index without filling the list.
        if (next == list.back()) return next;
        list.push_back(next);
    }
    return list[static_cast<size_t>(index)];
}

// Any step outside 1 to 3, zero and negatives included, gets 2.0.
float Tool::GetSpeedByIndex(int32_t step) {
    switch (step) {
        case 1:
            return 1.25f;
        case 2:
            return 1.5f;
        case 3:
            return 1.75f;
        default:
            return 2.0f;
    }
}

void Tool::Describe(eng::ClassBuilder<Tool>& c) {
    c.Field("level", &Tool::level)
        .Field("prices", &Tool::prices)
        .Field("stack", &Tool::stack)
        .Method("Upgrade", &Tool::Upgrade)
        .Method("SetLevel", &Tool::SetLevel);
}

}  // namespace game
