/*
 * Drives a World by hand in fixed time steps to pin down when routines start, resume and end. Each
 * test builds its own Fixture, starts routines or repeating calls on its component, and after a
 * known number of steps reads what they recorded through references. Waiting and nesting come
 * first, then the ways a routine is cut short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace eng;

namespace {

class Host : public Component {};

struct Fixture {
    World world;
    GameObject* go = world.CreateObject("Host");
    Host* host = go->AddComponent<Host>();
};

// marks is held by reference in the coroutine frame, so the caller's int has to live for as long
// as the routine may still run; the other parameters are copied into the frame.
Routine WaitThenMark(float seconds, bool real, int& marks) {
    if (real)
        co_await WaitRealSeconds{seconds};
    else
        co_await WaitSeconds{seconds};
    ++marks;
}

// Steps 0.1 s frames until `done` or `limit` frames; returns the frames taken.
int FramesUntil(World& w, const int& marks, int limit = 100) {
    for (int f = 1; f <= limit; ++f) {
        w.Step(0.1f);
        if (marks > 0) return f;
    }
    return -1;
}

}  // namespace

TEST(Routine, WaitsCountGameOrRealTime) {
    struct Case {
        float scale;
        bool real;
        int frames;  // 0.1 s frames until a 1 s wait ends; -1: never
    };
    // A frame adds 0.1 s times the scale to game time: at 0.5 that is 0.05 s, so a 1 s wait takes
    // 20 frames. Real waits ignore the scale and take 10.
    const Case cases[] = {
        {1, false, 10}, {0.5f, false, 20}, {0, false, -1}, {1, true, 10}, {0.5f, true, 10}, {0, true, 10},
    };
    for (const auto& c : cases) {
        Fixture fx;
        fx.world.time.timeScale = c.scale;
        int marks = 0;
        fx.host->StartRoutine(WaitThenMark(1.0f, c.real, marks));
        EXPECT_EQ(FramesUntil(fx.world, marks, 40), c.frames) << "scale " << c.scale << " real " << c.real;
    }
}

TEST(Routine, RunsAtOnceToItsFirstWaitAndResumesNextFrame) {
    Fixture fx;
    std::vector<int> seen;
    // The captures live in the lambda object and not in the coroutine frame, so body is a named
    // local that outlives the routine.
    auto body = [&]() -> Routine {
        seen.push_back(fx.world.time.frameCount);
        co_await NextFrame{};
        seen.push_back(fx.world.time.frameCount);
        co_await NextFrame{};
        seen.push_back(fx.world.time.frameCount);
    };
    fx.world.Step(0.1f);  // frame 1
    fx.host->StartRoutine(body());
    EXPECT_EQ(seen, std::vector<int>{1});
    fx.world.Step(0.1f);
    fx.world.Step(0.1f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(Routine, NestedRoutinesAndAwaitedHandles) {
    Fixture fx;
    std::vector<std::string> log;
    auto child = [&](const char* name, float s) -> Routine {
        log.push_back(std::string(name) + " begins");
        co_await WaitSeconds{s};
        log.push_back(std::string(name) + " ends");
    };
    RoutineHandle independent = fx.host->StartRoutine(child("other", 0.5f));
    auto parent = [&]() -> Routine {
        co_await child("inner", 0.2f);
        log.push_back("after inner");
        // Inner took about 0.2 s of other's 0.5 s, so the handle is still running here and the
        // parent has to wait for a routine that was started apart from it.
        co_await independent;
        log.push_back("after other");
    };
    fx.host->StartRoutine(parent());
    for (int i = 0; i < 10; ++i)
        fx.world.Step(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"other begins", "inner begins", "inner ends", "after inner", "other ends",
                                             "after other"}));
}

TEST(Routine, ReusedWaitObjectAndPhysicsStepWaits) {
    Fixture fx;
    int ticks = 0, steps = 0;
    auto ticker = [&]() -> Routine {
        // One const object serves every pass of the loop, so each await has to count its second
        // anew and leave no progress in the object.
        const WaitSeconds second{1};
        for (;;) {
            co_await second;
            ++ticks;
        }
    };
    auto stepper = [&]() -> Routine {
        for (;;) {
            co_await NextPhysicsStep{};
            ++steps;
        }
    };
    fx.host->StartRoutine(ticker());
    fx.host->StartRoutine(stepper());
    for (int i = 0; i < 30; ++i)
        fx.world.Step(0.1f);  // 3 s, 150 physics steps
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(steps, 150);
}

TEST(Routine, DeactivationStopsRoutinesButDisablingTheComponentDoesNot) {
    Fixture fx;
    int marks = 0;
    auto forever = [&]() -> Routine {
        for (;;) {
            co_await NextFrame{};
            ++marks;
        }
    };
    RoutineHandle h = fx.host->StartRoutine(forever());
    fx.host->SetEnabled(false);
    fx.world.Step(0.1f);
    EXPECT_EQ(marks, 1);
    EXPECT_TRUE(h.IsRunning());
    fx.go->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    fx.go->SetActive(true);
    fx.world.Step(0.1f);
    EXPECT_EQ(marks, 1);
    // A routine cannot start on an inactive object.
    fx.go->SetActive(false);
    EXPECT_FALSE(fx.host->StartRoutine(forever()).IsRunning());
}

TEST(Routine, StoppingByHandleOwnerAndItself) {
    Fixture fx;
    int destroyed = 0;
    struct Guard {
        int* n;
        ~Guard() { ++*n; }
    };
    // self points at the caller's handle because StartRoutine runs the body to its first wait
    // before it returns; the handle is assigned by the time the body reads it, a frame later.
    auto body = [&](bool stopSelf, RoutineHandle* self) -> Routine {
        Guard g{&destroyed};
        co_await NextFrame{};
        // The coroutine is still executing here, so its frame can go only once it suspends at the
        // next wait; the guard's count reaches 2 within the same step.
        if (stopSelf) fx.host->StopRoutine(*self);
        co_await NextFrame{};
        ADD_FAILURE() << "resumed after being stopped";
    };
    RoutineHandle a, b, c;
    a = fx.host->StartRoutine(body(false, &a));
    b = fx.host->StartRoutine(body(true, &b));
    c = fx.host->StartRoutine(body(false, &c));
    fx.host->StopRoutine(a);  // its locals go at once
    EXPECT_EQ(destroyed, 1);
    fx.world.Step(0.1f);  // b stops itself
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(b.IsRunning());
    fx.host->StopAllRoutines();
    EXPECT_EQ(destroyed, 3);
    fx.world.Step(0.1f);
    EXPECT_EQ(fx.world.scheduler.liveCount(), 0);
}

TEST(Routine, RepeatingCallsKeepTheirScheduleAndSurviveDeactivation) {
    Fixture fx;
    std::vector<float> at;
    fx.host->InvokeRepeating([&] { at.push_back(fx.world.time.time); }, 0.5f, 1.0f);
    for (int i = 0; i < 11; ++i)
        fx.world.Step(0.3f);  // frames never land on the schedule
    fx.go->SetActive(false);
    for (int i = 0; i < 4; ++i)
        fx.world.Step(0.3f);
    // Due at 0.5, 1.5, 2.5, 3.5, 4.5: each call in the first frame at or past it.
    ASSERT_EQ(at.size(), 5u);
    // The period counts from the due time and not from the late call: 0.6 plus 1.0 would give 1.6
    // and so the frame at 1.8, not 1.5. The last two entries fall after the object was deactivated
    // at 3.3 s.
    const float expected[] = {0.6f, 1.5f, 2.7f, 3.6f, 4.5f};
    for (size_t i = 0; i < at.size(); ++i)
        EXPECT_NEAR(at[i], expected[i], 1e-4f) << i;
    fx.host->CancelInvoke();
    fx.world.Step(1.0f);
    EXPECT_EQ(at.size(), 5u);
}

TEST(Routine, DestroyingTheOwnerEndsItsRoutines) {
    Fixture fx;
    int marks = 0;
    RoutineHandle h = fx.host->StartRoutine(WaitThenMark(0.2f, false, marks));
    fx.world.Destroy(fx.go);
    fx.world.Step(0.1f);
    EXPECT_FALSE(h.IsRunning());
    // Runs well past the 0.2 s wait, so a routine that had outlived its owner would have raised
    // marks by now.
    for (int i = 0; i < 5; ++i)
        fx.world.Step(0.1f);
    EXPECT_EQ(marks, 0);
}
