/*
 * Runs shakes and punches frame by frame in small worlds and looks at the path as well as the end.
 * A table of cases pairs a tween with a way to read its offset from the start, and one loop checks
 * bounds, movement, completion and an exact return. Further tests cover the peak of a punch,
 * rotation, and randomness: a shake repeats for the same world seed yet leaves the world's own
 * random sequence untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {

// Shakes and punches: sampled at 60 frames a second, every sample stays within the
// strength on every axis, the motion really moves, and the last sample is the start
// value bit for bit.
struct MotionCase {
    const char* name;
    std::function<Tween(Transform&)> make;
    std::function<Vec3(const Transform&)> read;  // offset from the start, per axis
    Vec3 bound;
    float duration;
};

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

TEST(MotionTest, ShakesAndPunchesStayWithinTheirStrengthAndEndWhereTheyStarted) {
    // Values such as 3.1 have no exact binary form, so an end value reached by adding and taking
    // away offsets could miss by a rounding error. The exact comparisons after the loop would show
    // that.
    const Vec3 start{1.5f, -2.25f, 3.1f};
    const Vec3 startScale{1.1f, 0.9f, 1.3f};
    MotionCase cases[] = {
        {"shake position",
         [](Transform& t) {
             return Tween::ShakePosition(t, 0.3f, {1, 2, 0.5f}, 10, 90);
         },
         [start](const Transform& t) { return t.localPosition() - start; },
         {1, 2, 0.5f},
         0.3f},
        {"shake position on one axis, no fade",
         [](Transform& t) {
             return Tween::ShakePosition(t, 1, {0, 0.5f, 0}, 5, 180, false, false);
         },
         [start](const Transform& t) { return t.localPosition() - start; },
         {0, 0.5f, 0},
         1},
        {"camera shake, snapped to whole units",
         [](Transform& t) {
             return Tween::ShakePosition(t, 0.3f, {1, 1, 1}, 5, 10, true, true);
         },
         [start](const Transform& t) { return t.localPosition() - start; },
         {1, 1, 1},
         0.3f},
        {"shake scale",
         [](Transform& t) {
             return Tween::ShakeScale(t, 0.3f, {0.3f, 0.3f, 0.3f}, 10, 90);
         },
         [startScale](const Transform& t) { return t.localScale() - startScale; },
         {0.3f, 0.3f, 0.3f},
         0.3f},
        {"punch scale",
         [](Transform& t) {
             return Tween::PunchScale(t, {0.5f, 1, 0}, 0.6f, 10, 1);
         },
         [startScale](const Transform& t) { return t.localScale() - startScale; },
         {0.5f, 1, 0},
         0.6f},
        {"punch scale, one swing",
         [](Transform& t) {
             return Tween::PunchScale(t, {1.5f, 1.5f, 1.5f}, 0.6f, 1, 1);
         },
         [startScale](const Transform& t) { return t.localScale() - startScale; },
         {1.5f, 1.5f, 1.5f},
         0.6f},
    };
    for (const MotionCase& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Transform& t = w.CreateObject("T")->transform;
        t.SetLocalPosition(start);
        t.SetLocalScale(startScale);
        int completions = 0;
        Tween tw = c.make(t).OnComplete([&] { ++completions; });
        Vec3 reach{};
        bool snappedOk = true;
        // 120 frames are 2 s, twice the longest case. The limit ends the loop if a tween fails to
        // finish, and the check after it then reports the tween as still playing.
        for (int i = 0; i < 120 && tw.IsPlaying(); ++i) {
            w.Step(1.0f / 60);
            Vec3 off = c.read(t);
            Vec3 a = Abs(off);
            // The offset is found by subtracting the start from the moved value, which can round,
            // hence the slack. On an axis with strength 0 this amounts to a check that the axis
            // stays still.
            EXPECT_LE(a.x, c.bound.x + 1e-5f);
            EXPECT_LE(a.y, c.bound.y + 1e-5f);
            EXPECT_LE(a.z, c.bound.z + 1e-5f);
            reach = Vec3::Max(reach, a);
            // The whole-unit check is chosen by the word "snapped" in the case's name, so renaming
            // that case would silently turn the check off.
            if (std::string(c.name).find("snapped") != std::string::npos)
                for (int k = 0; k < 3; ++k)
                    snappedOk = snappedOk && std::fabs(off[k] - std::round(off[k])) < 1e-5f;
        }
        EXPECT_FALSE(tw.IsPlaying());
        EXPECT_EQ(completions, 1);
        // Position and scale are both compared in each case, so a position shake that disturbs the
        // scale, or the reverse, is caught as well.
        EXPECT_EQ(t.localPosition(), start);
        EXPECT_EQ(t.localScale(), startScale);
        EXPECT_TRUE(snappedOk);
        // It moved: at least a quarter of the strength on the strongest axis.
        float strongest = std::max(c.bound.x, std::max(c.bound.y, c.bound.z));
        // With a strength of {1, 2, 0.5} some axis must have reached 0.5. This keeps a motion that
        // does nothing from passing the bounds above.
        EXPECT_GE(std::max(reach.x, std::max(reach.y, reach.z)), strongest * 0.25f);
    }
}

TEST(MotionTest, PunchReachesItsFullSizeFirst) {
    World w;
    Transform& t = w.CreateObject("T")->transform;
    Tween::PunchScale(t, {1.5f, 1.5f, 1.5f}, 0.6f, 1, 1);
    float peak = 0;
    for (int i = 0; i < 40; ++i) {
        w.Step(1.0f / 60);
        peak = std::max(peak, t.localScale().x);
    }
    // The scale starts at 1 and the punch adds 1.5, hence 2.5. The 40 frames last about 0.67 s,
    // past the duration of 0.6 s, so the scale is back at exactly 1 afterwards.
    EXPECT_NEAR(peak, 2.5f, 0.01f);
    EXPECT_EQ(t.localScale(), Vec3::One());
}

TEST(MotionTest, RotationShakeEndsAtTheStartRotationAndTurnsOnTheWay) {
    World w;
    Transform& t = w.CreateObject("T")->transform;
    const Quat start = Quat::Euler(10, 20, 30);
    t.SetLocalRotation(start);
    Tween tw = Tween::ShakeRotation(t, 0.6f, {180, 180, 180}, 2, 90);
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        w.Step(1.0f / 60);
        most = std::max(most, Quat::Angle(t.localRotation(), start));
    }
    EXPECT_FALSE(tw.IsPlaying());
    // Tracks the widest angle from the start in degrees, since the last frame alone, which matches
    // the start exactly, could not tell a shake from no motion.
    EXPECT_GT(most, 20.0f);
    EXPECT_EQ(t.localRotation(), start);
}

TEST(MotionTest, ShakesAreTheSameForTheSameWorldSeed) {
    // Builds a fresh world for each call and returns the x position over 30 frames, the full 0.5 s
    // of the shake. Two runs with one seed must agree to the bit, and two seeds must give
    // different paths.
    auto path = [](uint64_t seed) {
        World w(seed);
        Transform& t = w.CreateObject("T")->transform;
        Tween::ShakePosition(t, 0.5f, {1, 1, 1});
        std::vector<float> xs;
        for (int i = 0; i < 30; ++i) {
            w.Step(1.0f / 60);
            xs.push_back(t.localPosition().x);
        }
        return xs;
    };
    EXPECT_EQ(path(7), path(7));
    EXPECT_NE(path(7), path(8));
}

TEST(MotionTest, ShakesDoNotDrawFromTheGamesRandomSequence) {
    // Game rules draw from world.random in a set order; a shake must not shift it.
    World a(3), b(3);
    Tween::ShakePosition(a.CreateObject("T")->transform, 0.5f, {1, 1, 1});
    // The second world gets the same object without the shake, so the shake is the one difference
    // between them when their next random numbers are compared.
    b.CreateObject("T");
    for (int i = 0; i < 10; ++i) {
        a.Step(1.0f / 60);
        b.Step(1.0f / 60);
    }
    EXPECT_EQ(a.random.NextU32(), b.random.NextU32());
}

}  // namespace
