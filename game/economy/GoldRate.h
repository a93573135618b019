#pragma once
// The coins the merchant pays per unit sold, as a scene sets the ends of its
// draw. A sale pays the rate times the price in whole coins, one flying icon each,
// so a rate past what a coin count can hold (2^31 coins for a single unit) cannot
// be paid and is refused where the file sets it, naming the field.

#include <cmath>
#include <string>

#include "engine/scene/ComponentRegistry.h"

namespace game {

struct GoldRate {
    float value = 0;
    GoldRate(float v = 0) : value(v) {}  // NOLINT: a rate is used as the float it is
    operator float() const { return value; }

    // 2^31, the first float no count can hold.
    static constexpr float kLimit = 2147483648.0f;
};

}  // namespace game

template <>
struct eng::Codec<game::GoldRate> {
    static Json Write(const game::GoldRate& v, FieldContext& c) { return Codec<float>::Write(v.value, c); }
    static bool Read(game::GoldRate& v, const Json& j, FieldContext& c) {
        float read = 0;
        if (!Codec<float>::Read(read, j, c)) return false;
        if (!(std::fabs(read) < game::GoldRate::kLimit))
            return scene_detail::Fail(
                c, "a coin rate above 2147483647 coins per unit cannot be paid, got " + scene_detail::NumberText(j));
        v.value = read;
        return true;
    }
    static void Copy(game::GoldRate& d, const game::GoldRate& s, FieldContext&) { d = s; }
};
