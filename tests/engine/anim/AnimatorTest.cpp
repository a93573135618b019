/*
 * Drives an animator through small controllers built in code and checks which states it enters,
 * which clip events it reports and which mistakes it logs. A rig owns a world with one animated
 * object, and its handler stores the name and frame time of each event heard. Tests step the world
 * in short frames when times matter, or call Advance directly, without stepping the world, when
 * only order or position does. The last test follows the state on to the transform that a pose
 * driver turns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/PoseDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

// Idle <-> Chop on the bool "Chopping"; the chop plays at "choppingSpeed" and opens
// and closes a hit window once per cycle.
std::shared_ptr<AnimatorController> ChopController(float clipLength = 1) {
    // Makes a new controller on each call, so a test can add a layer or a broken transition
    // without changing the one a rig already holds.
    auto c = std::make_shared<AnimatorController>();
    c->name = "Worker";
    c->AddParameter("Chopping", AnimatorParameterType::Bool);
    c->AddParameter("choppingSpeed", AnimatorParameterType::Float).defaultFloat = 1;
    c->AddParameter("Hit", AnimatorParameterType::Trigger);
    c->AddLayer("Base");
    c->AddState(0, "Idle");
    auto chop = std::make_shared<AnimationClip>();
    chop->name = "Chop";
    chop->length = clipLength;
    // Listed out of time order on purpose: events must fire by their normalised time, 0.25 before
    // 0.6, and not by their place in this list.
    chop->events = {{0.6f, "DisableAttack", {}}, {0.25f, "EnableAttack", {}}};
    c->AddState(0, "Chop", chop).speedParameter = "choppingSpeed";
    c->AddTransition(0, "Idle", "Chop", {{ConditionMode::If, "Chopping"}});
    c->AddTransition(0, "Chop", "Idle", {{ConditionMode::IfNot, "Chopping"}});
    auto flinch = std::make_shared<AnimationClip>();
    flinch->name = "Flinch";
    flinch->loop = false;
    flinch->length = 0.5f;
    flinch->events = {{1, "FlinchDone", {}}};
    c->AddState(0, "Flinch", flinch);
    c->AddTransition(0, "", "Flinch", {{ConditionMode::If, "Hit"}});
    // With no condition, the clip's progress alone ends this state. The clip does not loop, so its
    // event at 1 falls at the very end, just before the exit.
    c->AddTransition(0, "Flinch", "Idle").hasExitTime = true;
    return c;
}

struct Rig {
    World world;
    GameObject* body = world.CreateObject("Worker");
    Animator* animator = body->AddComponent<Animator>();
    std::vector<std::pair<float, std::string>> heard;  // game time of the frame, event
    // The handler captures this, so a rig must stay at the address where it was built.
    explicit Rig(float clipLength = 1) {
        animator->SetController(ChopController(clipLength));
        animator->eventHandler = [this](Animator&, const AnimationEvent& e) {
            heard.push_back({world.time.time, e.functionName});  // the end of this frame
        };
    }
    void Run(float seconds) {
        // The added half rounds to the nearest frame: 0.2 / 0.02 may come out just under 10, and a
        // bare cast would then drop a frame.
        int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i)
            world.Step(0.02f);
    }
};

}  // namespace

TEST(Animator, ClipEventsFireAtTheirTimesAtSpeedOneAndTwoAndStopWithTheCondition) {
    struct Case {
        float speed;
        std::vector<float> enableTimes;  // seconds after the chop begins
    } cases[] = {
        {1, {0.25f, 1.25f, 2.25f}},
        {2, {0.125f, 0.625f, 1.125f, 1.625f, 2.125f, 2.625f}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("speed " + std::to_string(k.speed));
        Rig rig;
        rig.animator->SetFloat("choppingSpeed", k.speed);
        rig.Run(0.2f);
        EXPECT_TRUE(rig.heard.empty());  // idle has no events
        rig.animator->SetBool("Chopping", true);
        float start = 0.2f;
        // At speed 1 this is 2.9 cycles, past the closing at 2.6 and short of the opening at 3.25.
        // At speed 2 it is 5.8 cycles, past 5.6 and short of 6.25. Stopping inside a window would
        // leave an enable without its disable.
        rig.Run(2.9f);  // ends between windows at both speeds
        rig.animator->SetBool("Chopping", false);
        rig.Run(2);
        EXPECT_EQ(rig.animator->currentStateName(), "Idle");
        std::vector<float> enables;
        int disables = 0;
        for (auto& [t, name] : rig.heard) {
            if (name == "EnableAttack") enables.push_back(t - start);
            if (name == "DisableAttack") ++disables;
        }
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(enables.size(), k.enableTimes.size());
        for (size_t i = 0; i < enables.size(); ++i)
            EXPECT_NEAR(enables[i], k.enableTimes[i], 0.021f) << i;  // within a frame
        EXPECT_EQ(disables, static_cast<int>(enables.size()));       // every window that opened was closed
        EXPECT_EQ(rig.heard.back().second, "DisableAttack");
    }
}

TEST(Animator, EventsOfALongFrameFireInOrderAndANonLoopingClipFiresOnce) {
    Rig rig;
    rig.animator->SetBool("Chopping", true);
    // A tiny step takes the transition first, so the long one starts near 0 and ends near 2: it
    // passes 0.25, 0.6, 1.25 and 1.6, but not 2.25.
    rig.world.Step(0.01f);        // into the chop
    rig.animator->Advance(2.0f);  // two whole cycles in one step
    std::vector<std::string> names;
    for (auto& e : rig.heard)
        names.push_back(e.second);
    EXPECT_EQ(names, (std::vector<std::string>{"EnableAttack", "DisableAttack", "EnableAttack", "DisableAttack"}));

    rig.heard.clear();
    // Chopping stays true, so the chop may begin again after the flinch. Of the 0.7 s advanced
    // from here the flinch takes 0.5, and the 0.2 left is too short to reach the chop's event at
    // 0.25, so only FlinchDone is heard.
    rig.animator->SetTrigger("Hit");
    rig.animator->Advance(0.3f);
    EXPECT_EQ(rig.animator->currentStateName(), "Flinch");
    EXPECT_FALSE(rig.animator->GetBool("Hit"));  // used up by the transition
    rig.animator->Advance(0.3f);
    rig.animator->Advance(0.1f);  // leaves through its exit time
    ASSERT_EQ(rig.heard.size(), 1u);
    EXPECT_EQ(rig.heard[0].second, "FlinchDone");
}

TEST(Animator, PlayJumpsToANormalisedTimeAndLayersWithoutWeightStaySilent) {
    Rig rig;
    // The rig already runs a controller of its own; this second one gets the extra layer and then
    // replaces it.
    auto c = ChopController();
    c->AddLayer("Arms", 0);
    auto wave = std::make_shared<AnimationClip>();
    wave->length = 1;
    wave->events = {{0.5f, "Wave", {}}};
    c->AddState(1, "Wave", wave);
    rig.animator->SetController(c);

    rig.animator->Play("Chop", 0, 0.3f);
    EXPECT_EQ(rig.animator->currentStateName(), "Chop");
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
    rig.animator->SetBool("Chopping", true);  // keep it there
    // Speed 0 freezes the state's time even though a whole second is advanced, so the position
    // given to Play can be compared again.
    rig.animator->speed = 0;
    rig.animator->Advance(1);
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
    rig.animator->Play("Chop");  // already playing: goes on from where it is
    EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
    rig.animator->speed = 1;

    rig.animator->Advance(1);
    auto count = [&](const std::string& n) {
        int k = 0;
        for (auto& e : rig.heard)
            k += e.second == n;
        return k;
    };
    EXPECT_EQ(count("Wave"), 0);          // weight 0
    EXPECT_EQ(count("EnableAttack"), 1);  // 0.3 -> 1.3 passes 1.25 only
    rig.animator->SetLayerWeight(1, 1);
    // One second is one full cycle of the wave, which passes 0.5 once wherever it starts. A count
    // of 1 also shows that events passed at weight 0 are not delivered late.
    rig.animator->Advance(1);
    EXPECT_EQ(count("Wave"), 1);
    EXPECT_FLOAT_EQ(rig.animator->GetLayerWeight(0), 1);
    EXPECT_EQ(rig.animator->GetLayerIndex("Arms"), 1);
}

TEST(Animator, MistakesAreReportedOnceNamingTheObjectAndTheName) {
    // Declared before the rig so that messages from its construction are captured as well.
    ScopedLogCapture log;
    Rig rig;
    // The same two mistakes are made in three rounds, yet each message may appear only once;
    // otherwise a call made every frame would flood the log.
    for (int i = 0; i < 3; ++i) {
        rig.animator->SetBool("Choping", true);
        rig.animator->SetFloat("Chopping", 1);
    }
    rig.animator->Play("Dance");
    EXPECT_EQ(log.sink.Count("Animator Worker: no parameter 'Choping'"), 1);
    EXPECT_EQ(log.sink.Count("SetFloat of float parameter 'Chopping', which is a bool parameter"), 1);
    EXPECT_TRUE(log.sink.Contains("Play: no state 'Dance'"));
    // The SetFloat of 1 was refused and not converted: the bool still has its default.
    EXPECT_FALSE(rig.animator->GetBool("Chopping"));

    auto broken = ChopController();
    // One transition with two faults, a missing target and a missing parameter. Both are reported
    // when the controller is set, before any step runs.
    broken->AddTransition(0, "Idle", "Sleep", {{ConditionMode::If, "Tired"}});
    rig.animator->SetController(broken);
    EXPECT_TRUE(log.sink.Contains("transition 'Idle' -> 'Sleep': no state 'Sleep'"));
    EXPECT_TRUE(log.sink.Contains("no parameter 'Tired'"));
}

TEST(Animator, ANewControllerIsFollowedByItsOwnNamesNotTheOldOnesPlaces) {
    Rig rig;
    rig.animator->SetBool("Chopping", true);
    rig.Run(0.1f);
    ASSERT_TRUE(rig.animator->IsInState("Chop"));
    // The same names at other places: a transition or parameter remembered by its
    // old index would look at the wrong state or value.
    auto c = std::make_shared<AnimatorController>();
    // Takes index 0, which was Chopping's in the first controller. The states shift too: Idle goes
    // from 0 to 1 and Chop from 1 to 2.
    c->AddParameter("Speed", AnimatorParameterType::Float);
    c->AddParameter("Chopping", AnimatorParameterType::Bool);
    // Named outright because Rest is added first and has no transition out of it.
    c->AddLayer("Base").defaultState = "Idle";
    c->AddState(0, "Rest");
    c->AddState(0, "Idle");
    c->AddState(0, "Chop").speedParameter = "Speed";
    c->AddTransition(0, "Idle", "Chop", {{ConditionMode::If, "Chopping"}});
    rig.animator->SetController(c);
    rig.Run(0.1f);
    // Chopping was true under the old controller; staying in Idle shows that its value did not
    // carry over to the parameter of the same name.
    EXPECT_TRUE(rig.animator->IsInState("Idle"));
    rig.animator->SetBool("Chopping", true);
    rig.Run(0.1f);
    EXPECT_TRUE(rig.animator->IsInState("Chop"));
    EXPECT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);  // "Speed" is 0
    rig.animator->SetFloat("Speed", 1);
    rig.Run(0.1f);
    EXPECT_GT(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST(PoseDriver, TheAxeBladeSwingsIntoTheTreeOnlyWhileChopping) {
    Rig rig;
    // Character at the origin facing +Z; the axe pivots at the shoulder and its blade
    // sits 1 up the handle. A tree trunk stands in front at z 0.8 .. 1.2.
    GameObject* axe = rig.world.CreateObject("Axe", &rig.body->transform);
    axe->transform.SetLocalPosition({0.3f, 1.4f, 0});
    GameObject* blade = rig.world.CreateObject("Blade", &axe->transform);
    blade->transform.SetLocalPosition({0, 1, 0});
    // The batch holds back the driver's first lifecycle steps until its state and keys are set.
    rig.world.BeginBatch();
    auto* driver = axe->AddComponent<PoseDriver>();
    driver->state = "Chop";
    driver->keys = PoseDriver::Swing({100, 0, 0}, 0.4f);
    rig.world.EndBatch();
    // Turned by an angle a about X, the blade stands at y = 1.4 + cos a and z = sin a. Below 1.6
    // means cos a < 0.2, so it enters past about 78 degrees; at the full 100 it is at y 1.23, z
    // 0.98.
    auto inTrunk = [&] {
        Vec3 p = blade->transform.position();
        return p.z > 0.8f && p.z < 1.2f && p.y < 1.6f;
    };
    rig.animator->SetBool("Chopping", true);
    std::vector<float> entered;
    bool wasIn = false;
    // 150 frames of 0.02 s make three one-second cycles. Only the change from outside to inside is
    // recorded, so a blade that stays in for several frames counts once.
    for (int i = 0; i < 150; ++i) {
        rig.world.Step(0.02f);
        bool in = inTrunk();
        if (in && !wasIn) entered.push_back(rig.animator->GetCurrentAnimatorStateInfo(0).cycleFraction());
        wasIn = in;
    }
    // Once a cycle, between the window's opening (0.25) and its closing (0.6).
    ASSERT_EQ(entered.size(), 3u);
    for (float f : entered) {
        EXPECT_GT(f, 0.25f);
        EXPECT_LT(f, 0.6f);
    }
    // One frame after the chop ends, the axe must be back at its rest position and turn, which
    // lifts the blade to y 2.4, z 0, clear of the trunk.
    rig.animator->SetBool("Chopping", false);
    rig.world.Step(0.02f);
    EXPECT_EQ(axe->transform.localPosition(), (Vec3{0.3f, 1.4f, 0}));
    EXPECT_LT(Quat::Angle(axe->transform.localRotation(), Quat::Identity()), 0.01f);
    EXPECT_FALSE(inTrunk());
}
