/*
 * Checks how touches written by a front end reach the game frame by frame. They enter the
 * InputSystem of a World directly through SetTouches, or through a TouchSimulator that turns
 * gestures into phases and deltas. The frame tests write, step the world and then read;
 * finger-down listeners and touch processors are called earlier, while the touches are being set.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchSimulator.h"

using namespace eng;

TEST(Input, TouchesOfAFrameAgeWhenTheFrontEndDoesNotRenewThem) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    input.SetTouches({{0, TouchPhase::Began, {10, 10}, {}}, {1, TouchPhase::Ended, {5, 5}, {}}});
    world.Step(0.016f);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    world.Step(0.016f);  // nothing new written: no second touch-down, the ended finger is gone
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{10, 10}));
    // GetTouch takes an index and FindTouch a finger id: with one touch left index 1 throws, while
    // the lifted finger 1 gives null.
    EXPECT_THROW(input.GetTouch(1), std::out_of_range);
    EXPECT_EQ(input.FindTouch(1), nullptr);
}

TEST(Input, SimulatedGesturesGivePhasesAndDeltasAsADeviceWould) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    TouchSimulator sim;
    struct Step {
        std::function<void()> gesture;
        TouchPhase phase;
        Vec2 position, delta;
    } steps[] = {
        {[&] {
             sim.Down(0, {100, 100});
         },
         TouchPhase::Began,
         {100, 100},
         {}},
        {[&] {
             sim.MoveTo(0, {130, 90});
         },
         TouchPhase::Moved,
         {130, 90},
         {30, -10}},
        {[] {}, TouchPhase::Stationary, {130, 90}, {}},
        {[&] { sim.Up(0); }, TouchPhase::Ended, {130, 90}, {}},
    };
    for (const Step& s : steps) {
        s.gesture();
        // Sent in every frame, even one with no gesture. The delta is the change since the
        // previous send: (130, 90) less (100, 100) is (30, -10).
        sim.Send(input);
        world.Step(0.016f);
        ASSERT_EQ(input.touchCount(), 1);
        EXPECT_EQ(input.GetTouch(0).phase, s.phase) << TouchPhaseName(s.phase);
        EXPECT_EQ(input.GetTouch(0).position, s.position);
        EXPECT_EQ(input.GetTouch(0).deltaPosition, s.delta);
    }
    // The send after Ended carries no touch, and the count drops at once, without a step.
    sim.Send(input);
    EXPECT_EQ(input.touchCount(), 0);
}

// A quick click or tap can press and release between two frames; the frame must
// still see the touch begin, or the click never reaches a button or the game.
TEST(Input, AFingerLiftedInTheFrameItWentDownEndsInTheNextFrame) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    TouchSimulator sim;
    sim.Down(0, {100, 100});
    sim.Up(0);
    EXPECT_TRUE(sim.IsDown(0)) << "down for the frame it began in";
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended};
    for (TouchPhase phase : expected) {
        // No gesture comes between the two sends: the first reports Began and holds the lift back,
        // the second reports Ended.
        sim.Send(input);
        world.Step(0.016f);
        ASSERT_EQ(input.touchCount(), 1) << TouchPhaseName(phase);
        EXPECT_EQ(input.GetTouch(0).phase, phase) << TouchPhaseName(phase);
        EXPECT_EQ(input.GetTouch(0).position, (Vec2{100, 100}));
    }
    sim.Send(input);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_FALSE(sim.IsDown(0));
}

TEST(Input, FingerDownListenersHearEachNewFingerOnceAndCanUnsubscribeMidDispatch) {
    World world;
    InputSystem& input = InputSystem::Of(world);
    std::vector<int> heard;
    // Captured by reference, since the second listener's id is known only after the first has been
    // added.
    int second = 0;
    int first = input.AddFingerDownListener([&](const Touch& t) {
        heard.push_back(t.fingerId);
        input.RemoveFingerDownListener(second);
    });
    second = input.AddFingerDownListener([&](const Touch&) { heard.push_back(-1); });
    std::vector<int> processed;
    input.AddTouchProcessor([&](const std::vector<Touch>& ts) { processed.push_back(static_cast<int>(ts.size())); });
    input.SetTouches({{0, TouchPhase::Began, {}, {}}, {1, TouchPhase::Moved, {}, {}}, {2, TouchPhase::Began, {}, {}}});
    // Finger 1 is in phase Moved and is not announced. No -1 appears, so a listener removed during
    // dispatch is not called even for the touch being dispatched.
    EXPECT_EQ(heard, (std::vector<int>{0, 2}));
    EXPECT_EQ(processed, (std::vector<int>{3}));
    input.RemoveFingerDownListener(first);
    EXPECT_EQ(input.fingerDownListenerCount(), 0u);
}

TEST(Input, AScreenSizeThatIsNotPositiveIsRefused) {
    World world;
    ScopedLogCapture log;
    InputSystem& input = InputSystem::Of(world);
    // One side that is not positive refuses the whole size, and the earlier one stays, here 1080
    // by 1920.
    input.SetScreenSize(0, 800);
    EXPECT_EQ(input.screenSize(), (Vec2{1080, 1920}));
    EXPECT_TRUE(log.sink.Contains("screen size 0x800"));
}
