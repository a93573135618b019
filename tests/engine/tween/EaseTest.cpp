/*
 * Checks the easing curves as a pure function from a curve and a progress to a value. One list of
 * curves drives the checks on end points and range, while separate tables hold values worked out
 * by hand and the families whose in, out and in-out forms must mirror each other.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

using namespace eng;

namespace {

// Kept by hand: Linear and eight families of three. A curve added to Ease must be added here too,
// or the tests on end points and range will pass it by.
constexpr Ease kAll[] = {
    Ease::Linear,     Ease::InSine,       Ease::OutSine,    Ease::InOutSine, Ease::InQuad,
    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic,
    Ease::InQuart,    Ease::OutQuart,     Ease::InOutQuart, Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,  Ease::InBack,       Ease::OutBack,    Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,   Ease::OutBounce, Ease::InOutBounce,
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.0f), 1.0f);
        // Progress outside the leg (rounding at a leg's edge) is held at the ends.
        EXPECT_EQ(EaseValue(e, -0.01f), 0.0f);
        EXPECT_EQ(EaseValue(e, 1.01f), 1.0f);
        // Near the ends the curve is continuous with them.
        EXPECT_NEAR(EaseValue(e, 1e-4f), 0.0f, 0.01f);
        // The tolerance leaves room for curves that only approach their end: an exponential 1 -
        // 2^(-10t) is about 0.999 here, and the exact 1 is required at t = 1 alone.
        EXPECT_NEAR(EaseValue(e, 1 - 1e-4f), 1.0f, 0.01f);
    }
}

TEST(EaseTest, KnownValues) {
    // Sine and cosine of 45 degrees, about 0.7071, which is where the sine curves stand at half
    // progress: the in form gives 1 - 0.7071 = 0.2929.
    const float s2 = std::sqrt(2.0f) / 2;
    struct Case {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 1 - s2},
        {Ease::OutSine, 0.5f, s2},
        {Ease::InOutSine, 0.25f, (1 - s2) / 2},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InExpo, 0.5f, 1.0f / 32},
        {Ease::OutExpo, 0.5f, 1 - 1.0f / 32},
        {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::InOutBounce, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

// Elastic has no row here, so its symmetry is not checked. For the quadratic family the mirror
// rule reads: in at 0.25 is 0.0625, and out at 0.75 is 0.9375, which add up to 1.
TEST(EaseTest, InOutCurvesAreSymmetricAndInIsOutMirrored) {
    struct Triple {
        Ease in, out, inOut;
    } families[] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},       {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const Triple& f : families) {
        SCOPED_TRACE(static_cast<int>(f.in));
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(EaseValue(f.inOut, t) + EaseValue(f.inOut, 1 - t), 1.0f, 1e-4f);
            EXPECT_NEAR(EaseValue(f.in, t), 1 - EaseValue(f.out, 1 - t), 1e-4f);
        }
    }
}

TEST(EaseTest, OnlyBackAndElasticLeaveTheUnitRange) {
    for (Ease e : kAll) {
        bool overshoots = false;
        for (float t = 0.01f; t < 1; t += 0.01f) {
            float v = EaseValue(e, t);
            // The small slack keeps rounding from counting as leaving the range.
            if (v < -1e-6f || v > 1 + 1e-6f) overshoots = true;
        }
        bool expected = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack || e == Ease::InElastic ||
                        e == Ease::OutElastic || e == Ease::InOutElastic;
        // Compared both ways: back and elastic curves must leave the range at some sample, and the
        // others must not.
        EXPECT_EQ(overshoots, expected) << static_cast<int>(e);
    }
}

}  // namespace
