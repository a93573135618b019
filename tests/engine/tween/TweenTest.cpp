/*
 * Drives tweens through whole world steps and checks the values they write, the frame they end in
 * and which callbacks run. The first groups cover targets, easing, delays, loops, game and real
 * time and integer steps. Later ones end tweens early, from outside or from inside callbacks, and
 * destroy the objects they belong to. A tween that is killed or loses its target ends without its
 * completion callback, while one that lands or is completed runs it once. Many tests build a new
 * world per case so that no tween carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {

// Compares axis by axis, so a failure names the axis that is off.
void ExpectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Frames of 1/4 s (a world clamps longer frames to 1/3 s): exact in binary, so
// times add up without rounding.
void Advance(World& w, float seconds) {
    // The small margin keeps a rounded sum from adding a frame. Times that are not a multiple of
    // 1/4 s are rounded up: 0.3 s takes two frames, while 0.75 s takes exactly three.
    for (float done = 0; done + 1e-6f < seconds; done += 0.25f)
        w.Step(0.25f);
}

class TweenTest : public ::testing::Test {
protected:
    World world;
    // Members are initialised in the order they are declared: the object needs the world and the
    // reference below needs the object, so this order must stay.
    GameObject* go = world.CreateObject("Piece");
    Transform& t = go->transform;
    // Frames of 1/8 s: exact in binary, so times add up without rounding.
    static constexpr float kFrame = 0.125f;
    // Counts like Advance but in frames of 1/8 s unless told otherwise, so Run(1) takes eight
    // steps.
    void Run(float seconds, float frame = kFrame) {
        for (float done = 0; done + 1e-6f < seconds; done += frame)
            world.Step(frame);
    }
};

// ---------------------------------------------------------------- values and options

TEST_F(TweenTest, TransformTweensReachTheirValuesHalfwayAndExactlyAtTheEnd) {
    // Each tween lasts 1 s and is read at 0.5 s and at 1 s. The make function may first move the
    // object, which sets the value the tween starts from.
    struct Case {
        const char* name;
        std::function<Tween(Transform&)> make;
        std::function<Vec3(Transform&)> read;
        Vec3 half, end;
    } cases[] = {
        {"move",
         [](Transform& x) {
             return Tween::Move(x, {4, 8, -2}, 1).SetEase(Ease::Linear);
         },
         [](Transform& x) { return x.position(); },
         {2, 4, -1},
         {4, 8, -2}},
        {"default ease is out-quad",
         [](Transform& x) {
             // No ease is set here. Out-quad at half progress is 1 - 0.5 * 0.5 = 0.75, so x is 3
             // of 4, where a linear tween would give 2.
             return Tween::Move(x, {4, 0, 0}, 1);
         },
         [](Transform& x) { return x.position(); },
         {3, 0, 0},
         {4, 0, 0}},
        {"relative move adds to the start",
         [](Transform& x) {
             x.SetPosition({1, 0, 0});
             // The end is 1 + 2 = 3 and the midpoint 2. Taken as an absolute target, the same call
             // would end at 2.
             return Tween::Move(x, {2, 0, 0}, 1).SetEase(Ease::Linear).SetRelative();
         },
         [](Transform& x) { return x.position(); },
         {2, 0, 0},
         {3, 0, 0}},
        {"height alone leaves x and z free",
         [](Transform& x) {
             x.SetPosition({1, 2, 3});
             // Height runs from 2 to 6, so it is 4 at half time, while x and z keep the 1 and 3
             // set above.
             return Tween::MoveY(x, 6, 1).SetEase(Ease::Linear);
         },
         [](Transform& x) { return x.position(); },
         {1, 4, 3},
         {1, 6, 3}},
        {"uniform scale",
         [](Transform& x) { return Tween::Scale(x, 3.0f, 1).SetEase(Ease::Linear); },
         [](Transform& x) { return x.localScale(); },
         {2, 2, 2},
         {3, 3, 3}},
        {"rotate to a yaw turns the forward axis",
         [](Transform& x) {
             // A yaw of 90 degrees turns forward from +z to +x; at 45 degrees both parts are
             // 0.7071.
             return Tween::Rotate(x, {0, 90, 0}, 1).SetEase(Ease::Linear);
         },
         [](Transform& x) { return x.forward(); },
         {0.70710678f, 0, 0.70710678f},
         {1, 0, 0}},
        {"rotate by a half turn goes all the way round",
         [](Transform& x) {
             // At 180 degrees both ways round are equally short, so the end alone does not tell
             // the direction. The midpoint at +x shows a turn of +90 degrees on the way.
             return Tween::RotateBy(x, {0, 180, 0}, 1).SetEase(Ease::Linear);
         },
         [](Transform& x) { return x.forward(); },
         {1, 0, 0},
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Transform& x = w.CreateObject("T")->transform;
        Tween tw = c.make(x);
        Advance(w, 0.5f);
        ExpectVec(c.read(x), c.half);
        EXPECT_TRUE(tw.IsPlaying());
        Advance(w, 0.5f);
        ExpectVec(c.read(x), c.end, 1e-5f);
        EXPECT_FALSE(tw.IsPlaying());
    }
}

TEST_F(TweenTest, LocalMoveWorksInTheParentsSpaceAndLandsExactly) {
    GameObject* parent = world.CreateObject("Parent");
    parent->transform.SetPosition({10, 0, 0});
    t.SetParent(&parent->transform, false);
    Tween::LocalMove(t, {0.1f, 0.3f, 0.7f}, 1);
    // The parent moves during the same second, so the child's world position keeps changing. The
    // child still has to land on its local target, and the parent must keep x = 10 while its y
    // goes to 5.
    Tween::LocalMoveY(parent->transform, 5, 1);
    Run(1);
    // Bit for bit, not just near: a landing that misses by a rounding error shows.
    EXPECT_EQ(t.localPosition(), (Vec3{0.1f, 0.3f, 0.7f}));
    EXPECT_EQ(parent->transform.localPosition(), (Vec3{10, 5, 0}));
}

TEST_F(TweenTest, ValueTweensOfEveryTypeReachTheirEnds) {
    float f = 0;
    Vec2 v2{};
    Vec3 v3{};
    Color c{0, 0, 0, 0};
    // With a null target the tween belongs to no object, and the getter and setter alone reach the
    // value. They hold references to locals, so those have to live as long as the tween runs.
    Tween::To(
        world, nullptr, [&] { return f; }, [&](float v) { f = v; }, 0.3f, 1)
        .SetEase(Ease::Linear);
    Tween::To(
        world, nullptr, [&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{2, -4}, 1)
        .SetEase(Ease::Linear);
    Tween::To(
        world, nullptr, [&] { return v3; }, [&](Vec3 v) { v3 = v; }, Vec3{1, 2, 3}, 1)
        .SetEase(Ease::Linear);
    Tween::To(
        world, nullptr, [&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0.25f, 1}, 1)
        .SetEase(Ease::Linear);
    Advance(world, 0.5f);
    // Midway values may round, but at the end the setter must receive the very value that was
    // asked for, which is why the float is compared exactly after the second half.
    EXPECT_FLOAT_EQ(f, 0.15f);
    EXPECT_EQ(v2, (Vec2{1, -2}));
    EXPECT_EQ(v3, (Vec3{0.5f, 1, 1.5f}));
    EXPECT_EQ(c, (Color{0.5f, 0.25f, 0.125f, 0.5f}));
    Advance(world, 0.5f);
    EXPECT_EQ(f, 0.3f);
    EXPECT_EQ(v2, (Vec2{2, -4}));
    EXPECT_EQ(v3, (Vec3{1, 2, 3}));
    EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenPlayingBegins) {
    float fill = 0;
    int completions = 0;
    Tween tw = Tween::To(
                   world, nullptr, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 1)
                   .SetEase(Ease::Linear)
                   .SetDelay(0.5f)
                   .OnComplete([&] { ++completions; });
    world.Step(0.25f);
    EXPECT_EQ(fill, 0);  // in its delay: untouched
    fill = 0.5f;         // someone else moves it before the tween starts
    world.Step(0.25f);   // delay over: the start value is 0.5, progress 0
    EXPECT_EQ(fill, 0.5f);
    Advance(world, 0.5f);
    // Half of the way from 0.5 to 1. Had the start been read when the tween was made, the value
    // here would be 0.5.
    EXPECT_FLOAT_EQ(fill, 0.75f);
    EXPECT_TRUE(tw.IsPlaying());
    Advance(world, 0.5f);  // 1.5 s = delay + duration
    EXPECT_EQ(fill, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, YoyoLegsAndEndlessLoops) {
    // The tap-to-start pulse: 1 to 1.2, 0.4 s per leg, so a full cycle is 0.8 s.
    t.SetLocalScale({2, 2, 2});
    int completions = 0;
    Tween pulse = Tween::Scale(t, Vec3{2.4f, 2.4f, 2.4f}, 0.4f)
                      .SetEase(Ease::InOutSine)
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnComplete([&] { ++completions; });
    // A leg of 0.4 s is eight of these frames, so samples fall on the turning points, and the
    // lowest and highest values can be compared closely with 2 and 2.4.
    const float frame = 0.05f;
    float lo = 10, hi = 0, lastPeak = -1, prevPeak = -1;
    float prev = 2, prevDelta = 0;
    for (int i = 1; i <= 200; ++i) {  // 10 s
        world.Step(frame);
        float s = t.localScale().x;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
        float delta = s - prev;
        // A rise followed by a fall means that the sample before this one was the peak, hence i -
        // 1. Keeping the last two peaks gives the length of one full cycle.
        if (prevDelta > 0 && delta < 0) {  // just passed a peak
            prevPeak = lastPeak;
            lastPeak = static_cast<float>(i - 1) * frame;
        }
        // A frame without change keeps the former direction, so two equal samples at the top do
        // not hide the turn.
        if (delta != 0) prevDelta = delta;
        prev = s;
    }
    EXPECT_NEAR(lo, 2.0f, 1e-3f);
    EXPECT_NEAR(hi, 2.4f, 1e-3f);
    EXPECT_NEAR(lastPeak - prevPeak, 0.8f, 1e-3f);
    EXPECT_TRUE(pulse.IsPlaying());
    EXPECT_EQ(completions, 0);
    // Completing an endless tween lands on its end value.
    pulse.Complete();
    EXPECT_EQ(t.localScale(), (Vec3{2.4f, 2.4f, 2.4f}));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, AZeroDurationTweenLandsAtItsFirstUpdate) {
    int completions = 0;
    // The end value of 0 differs from the starting scale of 1, so the two checks around the step
    // show that making the tween writes nothing and that one short frame is enough to land it.
    Tween::Scale(t, 0.0f, 0).OnComplete([&] { ++completions; });
    EXPECT_EQ(t.localScale(), Vec3::One());  // not before the tween phase
    world.Step(1.0f / 60);
    EXPECT_EQ(t.localScale(), Vec3::Zero());
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CountedLoopsEndWhereTheirLastLegEnds) {
    struct Case {
        int legs;
        LoopType type;
        // At 1.5 legs both loop types read 5: yoyo is halfway back from 10, and restart is halfway
        // up again from 0. The type shows in where the value goes from there.
        float atOneAndAHalfLegs;
        float end;
    } cases[] = {
        {2, LoopType::Yoyo, 5, 0},      // there and back
        {3, LoopType::Yoyo, 5, 10},     // there, back, there
        {3, LoopType::Restart, 5, 10},  // each leg from the start again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legs * 10 + static_cast<int>(c.type));
        World w;
        float v = 0;
        int completions = 0;
        Tween::To(
            w, nullptr, [&] { return v; }, [&](float x) { v = x; }, 10.0f, 1)
            .SetEase(Ease::Linear)
            .SetLoops(c.legs, c.type)
            .OnComplete([&] { ++completions; });
        w.Step(0.25f);
        w.Step(0.25f);
        w.Step(0.25f);
        w.Step(0.25f);
        w.Step(0.25f);
        w.Step(0.25f);  // 1.5 legs
        EXPECT_FLOAT_EQ(v, c.atOneAndAHalfLegs);
        // The two-leg case ended at 2 s and has to stay at 0 through the remaining frames. A
        // completion count of 1 shows that the callback belongs to the whole tween and not to each
        // leg.
        for (int i = 0; i < 6; ++i)
            w.Step(0.25f);  // 3 legs
        EXPECT_EQ(v, c.end);
        EXPECT_EQ(completions, 1);
    }
}

// ---------------------------------------------------------------- time

class Starter : public Component {
public:
    std::function<void(Starter&)> onFirstUpdate;
    void Update() override {
        // Empties the member before calling, so the function runs in the first update after it is
        // set and not again. The callable itself lives on as a temporary until the call returns.
        if (onFirstUpdate) std::exchange(onFirstUpdate, nullptr)(*this);
    }
};

// A coroutine that keeps references to frame and world across its wait, so both must still exist
// when it resumes.
Routine WaitThenNote(float seconds, int& frame, World& world) {
    co_await WaitSeconds{seconds};
    frame = world.time.frameCount;
}

TEST_F(TweenTest, EndsInTheSameFrameAsARoutineWaitOfTheSameLength) {
    // A unit counted on landing and a routine timed from the same moment must agree.
    for (float seconds : {0.3f, 0.5f, 1.0f / 3}) {
        SCOPED_TRACE(seconds);
        World w;
        auto* host = w.CreateObject("Host")->AddComponent<Starter>();
        int routineFrame = -1, tweenFrame = -1;
        // Routine and tween are started in the same update, so they count from the same moment.
        // The durations are 18, 30 and 20 frames of 1/60 s: the end falls right on a frame's edge,
        // where a different way of adding up time could shift one of them by a frame.
        host->onFirstUpdate = [&](Starter& self) {
            self.StartRoutine(WaitThenNote(seconds, routineFrame, w));
            Tween::MoveY(self.transform(), 1, seconds).OnComplete([&] { tweenFrame = w.time.frameCount; });
        };
        for (int i = 0; i < 120; ++i)
            w.Step(1.0f / 60);
        // Both counters begin at -1, so without this check two waits that never ended would count
        // as equal.
        EXPECT_GT(routineFrame, 1);
        EXPECT_EQ(tweenFrame, routineFrame);
    }
}

TEST_F(TweenTest, TimeScaleZeroHoldsGameTimeTweensButNotRealTimeOnes) {
    float game = 0, real = 0;
    Tween::To(
        world, nullptr, [&] { return game; }, [&](float v) { game = v; }, 1.0f, 1)
        .SetEase(Ease::Linear);
    Tween::To(
        world, nullptr, [&] { return real; }, [&](float v) { real = v; }, 1.0f, 1)
        .SetEase(Ease::Linear)
        .SetRealTime();
    world.Step(0.25f);
    world.time.timeScale = 0;
    world.Step(0.25f);
    world.Step(0.25f);
    // The paused frames add nothing to game time but 0.5 s to real time. The next frame at half
    // speed adds 0.125 s to the one and the full 0.25 s to the other, giving 0.375 and 1.
    EXPECT_FLOAT_EQ(game, 0.25f);
    EXPECT_FLOAT_EQ(real, 0.75f);
    world.time.timeScale = 0.5f;
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(game, 0.375f);
    EXPECT_EQ(real, 1.0f);
}

TEST_F(TweenTest, ARealTimeDelayRunsOnWhileTheGameIsPaused) {
    float v = 0;
    world.time.timeScale = 0;
    Tween::To(
        world, nullptr, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .SetRealTime();
    Advance(world, 0.75f);
    // Time stands still from the start here, so the delay must count real time too. After 0.75 s,
    // 0.5 s went to the delay and 0.25 s to a tween of 0.5 s, which puts it halfway.
    EXPECT_FLOAT_EQ(v, 0.5f);
    Advance(world, 0.25f);
    EXPECT_EQ(v, 1.0f);
}

TEST_F(TweenTest, TheTimeScaleItselfCanBeTweened) {
    // Real time keeps the tween from slowing itself down: its own progress lowers the scale that
    // game time is measured by. In two frames the scale goes from 1 through 0.75 to 0.5.
    Tween slow = Tween::TimeScaleTo(world, 0.5f, 0.5f).SetEase(Ease::Linear).SetRealTime();
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(world.time.timeScale, 0.75f);
    world.Step(0.25f);
    EXPECT_EQ(world.time.timeScale, 0.5f);
    EXPECT_FALSE(slow.IsPlaying());
}

// ---------------------------------------------------------------- integers

TEST_F(TweenTest, IntegerTweensWriteEveryIntegerOnTheWayInOrder) {
    struct Case {
        int from, to;
        bool relative;
        float frame;
    } cases[] = {
        {0, 10, false, 0.5f},        // two frames: big jumps still write every step
        {100, -30, true, 1.0f / 3},  // the cooldown count-down: 100 to 70
        {5, 5, false, 0.25f},        // nothing to write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 1000 + c.to);
        World w;
        int value = c.from;
        std::vector<int> written;
        // An integer end value and an integer setter pick the form that steps through whole
        // numbers. The setter records each value it is given, so skipped, repeated or unordered
        // writes all show.
        Tween tw = Tween::To(
            w, nullptr, [&] { return value; },
            [&](int v) {
                value = v;
                written.push_back(v);
            },
            c.to, 1);
        if (c.relative) tw.SetRelative();
        // Eight frames cover at least 2 s even at the shortest frame length in the table, so the
        // one-second tween is over in each case and extra writes after its end would be caught.
        for (int i = 0; i < 8; ++i)
            w.Step(c.frame);
        const int end = c.relative ? c.from + c.to : c.to;
        std::vector<int> expected;
        // The start value is not expected among the writes: 0 to 10 gives 1 to 10, 100 by -30
        // gives 99 down to 70, and 5 to 5 gives an empty list.
        for (int v = c.from; v != end;)
            expected.push_back(v += (end > c.from ? 1 : -1));
        EXPECT_EQ(written, expected);
    }
}

// ---------------------------------------------------------------- kill and complete

TEST_F(TweenTest, AHugeIntegerRangeDoesNotStallTheFrame) {
    int value = 0;
    long writes = 0;
    Tween::To(
        world, nullptr, [&] { return value; },
        [&](int v) {
            value = v;
            ++writes;
        },
        2000000000, 1);
    Advance(world, 1);
    EXPECT_EQ(value, 2000000000);
    // Four frames carry the value over two billion whole numbers. The bound allows 4096 writes per
    // frame on average, so numbers must be skipped when the range is this large, and still the
    // last write has to be the exact end.
    EXPECT_LE(writes, 4 * 4096);
}

TEST_F(TweenTest, KillStopsWithoutCompletionAndCompleteJumpsToTheEndWithIt) {
    struct Case {
        const char* name;
        bool complete;
        float stepBefore;  // 0: before the tween's first update
        // Killed at half time, x is 3, since the default out-quad curve has covered 0.75 of the 4
        // units. Killed before its first update the tween has written nothing, so x stays 0, while
        // completing it at that point goes straight to 4.
        float expectedX;
        int expectedCompletions;
    } cases[] = {
        {"kill midway", false, 0.5f, 3, 0},
        {"complete midway", true, 0.5f, 4, 1},
        {"complete before the first update", true, 0, 4, 1},
        {"kill before the first update", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Transform& x = w.CreateObject("T")->transform;
        int completions = 0;
        Tween tw = Tween::Move(x, {4, 0, 0}, 1).OnComplete([&] { ++completions; });
        if (c.stepBefore > 0) Advance(w, c.stepBefore);
        if (c.complete)
            tw.Complete();
        else
            tw.Kill();
        EXPECT_FALSE(tw.IsPlaying());
        EXPECT_FLOAT_EQ(x.position().x, c.expectedX);
        tw.Complete();  // a second call on an ended tween does nothing
        tw.Kill();
        // Two more seconds would be enough for the tween to finish had it still been running, so
        // the unchanged position and count show that it has really ended.
        Advance(w, 1);
        Advance(w, 1);
        EXPECT_FLOAT_EQ(x.position().x, c.expectedX);
        EXPECT_EQ(completions, c.expectedCompletions);
    }
}

TEST_F(TweenTest, KillAllAndCompleteAllReachEveryTweenOfTheTargetOnly) {
    GameObject* other = world.CreateObject("Other");
    auto* owner = other->AddComponent<Starter>();
    std::vector<std::string> done;
    // Returns a completion callback that holds its own copy of the name but a reference to the
    // list, so callbacks made in turn add to the same list in the order they run.
    auto note = [&](std::string s) { return [&done, s] { done.push_back(s); }; };
    float fill = 0;
    // Makes four tweens of 1 s: two on the piece's transform, one on the other object's transform
    // and one that belongs to a component of that other object. The list of names is cleared
    // first, so each round begins empty.
    auto makeAll = [&] {
        done.clear();
        Tween::Move(t, {4, 0, 0}, 1).OnComplete(note("move"));
        Tween::Scale(t, 2.0f, 1).OnComplete(note("scale"));
        Tween::Move(other->transform, {1, 0, 0}, 1).OnComplete(note("other"));
        Tween::To(
            *owner, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 1)
            .OnComplete(note("fill"));
    };

    makeAll();
    Advance(world, 0.5f);
    EXPECT_EQ(Tween::KillAll(t), 2);
    // The second call finds nothing, since tweens that were just killed no longer count for their
    // target.
    EXPECT_EQ(Tween::KillAll(t), 0);
    Advance(world, 1);
    EXPECT_EQ(done, (std::vector<std::string>{"other", "fill"}));
    EXPECT_LT(t.position().x, 4);

    makeAll();
    Advance(world, 0.5f);
    EXPECT_EQ(Tween::CompleteAll(t), 2);
    EXPECT_EQ(done, (std::vector<std::string>{"move", "scale"}));  // in the order they were made
    EXPECT_EQ(t.position(), (Vec3{4, 0, 0}));
    EXPECT_EQ(t.localScale(), (Vec3{2, 2, 2}));
    // Only the fill belongs to the component. The move of the same object's transform is not
    // reached, which is why "other" comes last in the list, once its own time has run out.
    EXPECT_EQ(Tween::CompleteAll(*owner), 1);
    EXPECT_EQ(fill, 1.0f);
    // Asked by scene object, the tweens of its transform are included.
    Tween::Scale(t, 5.0f, 1);
    Tween::To(
        world, go, [&] { return fill; }, [&](float v) { fill = v; }, 3.0f, 1);
    // Two are reached through the object: the scale of its transform and the value tween made with
    // the object itself as target. Neither adds a name to the final list.
    EXPECT_EQ(Tween::KillAll(*go), 2);
    Advance(world, 1);
    EXPECT_EQ(done, (std::vector<std::string>{"move", "scale", "fill", "other"}));
}

// ---------------------------------------------------------------- callbacks that change the set

TEST_F(TweenTest, CompletionsMayStartKillAndCompleteTweensDuringTheUpdate) {
    std::vector<std::string> log;
    GameObject* b = world.CreateObject("B");
    Tween later;  // made after the first, so updated after it in the same frame
    Tween landing;
    // The first completion changes the set of running tweens while the world is going through it:
    // it kills one that is still to come, completes another target's tween and starts a new one.
    Tween::Move(t, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("throw landed");
        later.Kill();                      // not yet updated this frame
        Tween::CompleteAll(b->transform);  // runs b's completion now
        landing =
            Tween::LocalMove(t, {10, 5, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("landing"); });
    });
    // Moves the same transform the other way. If the kill came too late, this tween would write x
    // = -10 after the first had landed, and the exact check on 10 below would fail.
    later = Tween::Move(t, {-10, 0, 0}, 0.5f).OnComplete([&] { log.push_back("later"); });
    Tween::Scale(b->transform, 3.0f, 5).OnComplete([&] { log.push_back("b done"); });
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"throw landed", "b done"}));
    // The new tween starts counting in this frame but first moves in the next.
    EXPECT_EQ(t.position(), (Vec3{10, 0, 0}));
    EXPECT_EQ(b->transform.localScale(), (Vec3{3, 3, 3}));
    world.Step(0.25f);
    // The landing runs from y = 0 to 5 in 0.5 s, so after one frame of 0.25 s it stands at 2.5. It
    // got no progress from the frame it was made in.
    EXPECT_EQ(t.position(), (Vec3{10, 2.5f, 0}));
    world.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"throw landed", "b done", "landing"}));
    EXPECT_FALSE(later.IsPlaying());
}

TEST_F(TweenTest, CallbacksMayEndTheirOwnTweenAndSameTargetTweens) {
    int updates = 0, completions = 0;
    // An update callback that kills every tween of its own target, itself included.
    Tween self = Tween::Move(t, {1, 0, 0}, 1).OnUpdate([&] {
        // The kill takes effect in the first frame, so the count stays at 1 after two steps, and
        // the scale tween of the same target ends without its completion.
        ++updates;
        Tween::KillAll(t);
    });
    Tween sibling = Tween::Scale(t, 2.0f, 1).OnComplete([&] { ++completions; });
    // A completion that completes every tween of its target again, itself included.
    GameObject* b = world.CreateObject("B");
    int bCompletions = 0;
    Tween::Move(b->transform, {1, 0, 0}, 0.25f).OnComplete([&] {
        ++bCompletions;
        // A tween counts as ended before its completion runs, so the call finds nothing to
        // complete. Otherwise the callback would call itself without end.
        EXPECT_EQ(Tween::CompleteAll(b->transform), 0);
    });
    // An update callback (and a setter) that complete their own tween.
    float fill = 0;
    int fillCompletions = 0;
    Tween fillTween;
    // The setter and the update callback refer to fillTween by reference, so it is declared first
    // and assigned here, before a step can run them.
    fillTween = Tween::To(
                    world, nullptr, [&] { return fill; },
                    [&](float v) {
                        fill = v;
                        // Completing from inside the setter writes the end value through this same
                        // setter again. That nested write and the update callback must still add
                        // up to a single completion.
                        fillTween.Complete();
                    },
                    1.0f, 1)
                    .OnUpdate([&] { fillTween.Complete(); })
                    .OnComplete([&] { ++fillCompletions; });
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(fill, 1.0f);
    EXPECT_EQ(fillCompletions, 1);
    EXPECT_FALSE(self.IsPlaying());
    EXPECT_FALSE(sibling.IsPlaying());
    EXPECT_EQ(bCompletions, 1);
}

// ---------------------------------------------------------------- destroyed targets

class Counter : public Component {
public:
    float value = 0;
    int writes = 0;
};

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget) {
    struct Case {
        const char* name;
        int which;  // 0 destroy the piece object, 1 its component, 2 the owner linked to the stack's tween
        int expectedCompletions;
        bool fillWritesAfter;
    } cases[] = {{"object", 0, 1, false}, {"component", 1, 2, false}, {"owner", 2, 2, true}};
    // Destroying the piece ends its move and its fill, so just the stack's tween completes.
    // Destroying the counter ends the fill alone and leaves two. Destroying the owner ends the
    // linked tween and leaves the other two, the case where the fill goes on writing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject* piece = w.CreateObject("Piece");
        GameObject* stack = w.CreateObject("Stack");
        auto* counter = piece->AddComponent<Counter>();
        auto* owner = stack->AddComponent<Counter>();
        int completions = 0;
        int writes = 0;  // counted outside the component, which may be gone
        Tween move = Tween::Move(piece->transform, {5, 0, 0}, 1).OnComplete([&] { ++completions; });
        Tween fill = Tween::To(
                         *counter, [counter] { return counter->value; },
                         [counter, &writes](float v) {
                             counter->value = v;
                             ++writes;
                         },
                         1.0f, 1)
                         .OnComplete([&] { ++completions; });
        // This tween moves the stack's transform but is also tied to a component, so it has to end
        // when that component goes, even though the transform is still there.
        Tween linked = Tween::MoveY(stack->transform, 1, 1).LinkTo(*owner).OnComplete([&] { ++completions; });
        Advance(w, 0.5f);
        const int writesBefore = writes;
        if (c.which == 0) {
            w.Destroy(piece);
            // Marked now, deleted at the end of the frame: already out of reach.
            EXPECT_EQ(Tween::CompleteAll(piece->transform), 0);
            EXPECT_EQ(completions, 0);
        } else if (c.which == 1) {
            w.Destroy(counter);
        } else {
            w.Destroy(owner);
        }
        // The first step lets the destruction take effect, and the following second is longer than
        // the 0.5 s left, so the surviving tweens have time to complete.
        w.Step(0.25f);
        Advance(w, 1);
        EXPECT_EQ(completions, c.expectedCompletions);
        EXPECT_EQ(writes > writesBefore, c.fillWritesAfter);
        EXPECT_FALSE(move.IsPlaying());
        EXPECT_FALSE(fill.IsPlaying());
        EXPECT_FALSE(linked.IsPlaying());
    }
}

// A value tween's target is known by the caller's type where it can be (a scene
// object, a component), else worked out from the object: every way, the tween
// ends silently when that target is destroyed.
TEST_F(TweenTest, AValueTweenEndsWithItsTargetHoweverThePointerIsTyped) {
    struct Case {
        const char* name;
        bool component;  // the target is the component, else its scene object
        bool typed;      // passed as its own class, else as a plain Object
    } cases[] = {{"scene object", false, true},
                 {"component", true, true},
                 {"scene object as an Object", false, false},
                 {"component as an Object", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        GameObject* host = w.CreateObject("Host");
        auto* counter = host->AddComponent<Counter>();
        float value = 0;
        int completions = 0;
        auto get = [&] { return value; };
        auto set = [&](float v) { value = v; };
        // Drops the pointer's own class, so the untyped cases leave the tween to find out from the
        // object itself what kind of target it has.
        const Object* plain = c.component ? static_cast<const Object*>(counter) : static_cast<const Object*>(host);
        // The three calls differ just in the pointer's type, which decides the overload taken;
        // target, getter, setter and end value are the same.
        Tween tw = !c.typed      ? Tween::To(w, plain, get, set, 1.0f, 1)
                   : c.component ? Tween::To(w, static_cast<const Counter*>(counter), get, set, 1.0f, 1)
                                 : Tween::To(w, static_cast<const GameObject*>(host), get, set, 1.0f, 1);
        tw.OnComplete([&] { ++completions; });
        Advance(w, 0.5f);
        EXPECT_TRUE(tw.IsPlaying());
        if (c.component)
            w.Destroy(counter);
        else
            w.Destroy(host);
        // Taken right after the destroy call, so the comparison a second later shows that nothing
        // was written in between, not even in the frame where the target goes.
        const float at = value;
        Advance(w, 1);
        EXPECT_FALSE(tw.IsPlaying());
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(value, at);
    }
}

TEST_F(TweenTest, ACompletionThatDestroysTheTargetSilencesItsOtherTweensAtOnce) {
    // Two legs of one flight end in the same frame; the first one's completion
    // destroys the piece, so the second must not report an arrival of it.
    std::vector<std::string> log;
    Tween::Move(t, {1, 0, 0}, 0.25f).OnComplete([&] {
        log.push_back("first");
        world.Destroy(go);
    });
    // Made second, so its turn comes after the completion that destroys the piece. The check after
    // the first step shows that it has stopped in that same frame and not one later.
    Tween second = Tween::Scale(t, 2.0f, 0.25f).OnComplete([&] { log.push_back("second"); });
    world.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(second.IsPlaying());
    world.Step(0.25f);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(TweenTest, HandlesOutliveTheirWorld) {
    Tween tw;
    {
        World w;
        // The handle is declared outside the world's block, so it is still there when the world
        // that runs the tween has been destroyed.
        tw = Tween::Move(w.CreateObject("T")->transform, {1, 0, 0}, 1);
        EXPECT_TRUE(tw.IsPlaying());
    }
    EXPECT_FALSE(tw.IsPlaying());
    tw.Kill();
    tw.Complete();
    // Calls on such a handle, the option setters among them, must pass without touching the world
    // that is gone. A handle that was not given a tween at all likewise reports that it is not
    // playing.
    tw.SetEase(Ease::Linear).SetDelay(1);
    Tween empty;
    EXPECT_FALSE(empty.IsPlaying());
}

}  // namespace
