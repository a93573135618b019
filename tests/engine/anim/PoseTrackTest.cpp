// A limb that more than one state moves: one driver, its own keys for the base
// state and further tracks over them. The arm strides in the run (layer 0) and
// swings in the chop (layer 1, weighted); an enemy's arm strides in the walk and
// swings in the attack, both on layer 0.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/PoseDriver.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

std::shared_ptr<AnimationClip> Clip(const char* name, float length) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    return clip;
}

// Base: Idle, Run, Attack (in the order given); Chop layer: Empty, Chop.
std::shared_ptr<AnimatorController> Controller(bool attackFirst = false) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Run", AnimatorParameterType::Bool);
    c->AddParameter("Chopping", AnimatorParameterType::Bool);
    c->AddLayer("Base");
    if (attackFirst) c->AddState(0, "Attack", Clip("Attack", 0.9f));
    c->AddState(0, "Idle");
    c->AddState(0, "Run", Clip("Run", 0.6f));
    if (!attackFirst) c->AddState(0, "Attack", Clip("Attack", 0.9f));
    c->AddLayer("Chop", 0);
    c->AddState(1, "Empty");
    c->AddState(1, "Chop", Clip("Chop", 0.9f));
    return c;
}

std::vector<PoseKey> Turn(float from, float to) { return {{0, {}, {from, 0, 0}}, {1, {}, {to, 0, 0}}}; }

struct Limb {
    World world;
    GameObject* body = world.CreateObject("Body");
    Animator* animator = body->AddComponent<Animator>();
    GameObject* arm = world.CreateObject("Arm", &body->transform);
    PoseDriver* driver = nullptr;
    Limb() {
        animator->SetController(Controller());
        arm->transform.SetLocalPosition({0.4f, 1.4f, 0});
        world.BeginBatch();
        driver = arm->AddComponent<PoseDriver>();
        driver->state = "Run";
        driver->keys = Turn(40, -40);                     // 40 - 80 t
        driver->tracks = {{1, "Chop", Turn(-200, -100)},  // -200 + 100 t
                          {0, "Attack", Turn(-160, 0)}};  // -160 + 160 t
        world.EndBatch();
    }
    // Puts the layers at states and times and lets the animator place its drivers.
    void Pose(const char* base, float baseTime, const char* chop, float chopTime, float chopWeight) {
        animator->Play(base, 0, baseTime);
        animator->Play(chop, 1, chopTime);
        animator->SetLayerWeight(1, chopWeight);
        animator->Advance(0);
    }
    float AngleFrom(float expectedDegrees) const {
        return Quat::Angle(arm->transform.localRotation(), Quat::Euler({expectedDegrees, 0, 0}));
    }
};

}  // namespace

TEST(PoseTrack, EachStateThatPlaysPlacesTheLimbOverTheOnesBefore) {
    struct Case {
        const char* what;
        const char* base;
        float baseTime;
        const char* chop;
        float chopTime;
        float chopWeight;
        float degrees;
    } cases[] = {
        {"standing rests", "Idle", 0, "Empty", 0, 0, 0},
        {"run start", "Run", 0, "Empty", 0, 0, 40},
        {"run quarter", "Run", 0.25f, "Empty", 0, 0, 20},
        {"run, second cycle", "Run", 1.75f, "Empty", 0, 0, -20},
        {"chop while standing", "Idle", 0, "Chop", 0.5f, 1, -150},
        {"chop wins over the run", "Run", 0.25f, "Chop", 0.5f, 1, -150},
        {"half-weighted chop blends", "Run", 0, "Chop", 0, 0.5f, -80},
        {"chop state at weight 0", "Run", 0.25f, "Chop", 0.5f, 0, 20},
        {"chop layer weighted but empty", "Run", 0.25f, "Empty", 0.5f, 1, 20},
        // The second state of the base layer: two drivers on one arm hid this swing.
        {"attack on the base layer", "Attack", 0.5f, "Empty", 0, 0, -80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Limb limb;
        limb.Pose(c.base, c.baseTime, c.chop, c.chopTime, c.chopWeight);
        EXPECT_LT(limb.AngleFrom(c.degrees), 0.01f) << limb.arm->transform.localEulerAngles().x;
        EXPECT_EQ(limb.arm->transform.localPosition(), (Vec3{0.4f, 1.4f, 0}));
    }
}

// States are matched by name once per controller; a new controller whose states
// stand in another order is matched again.
TEST(PoseTrack, FollowsStatesByNameAfterTheControllerChanges) {
    Limb limb;
    limb.Pose("Attack", 0.5f, "Empty", 0, 0);
    ASSERT_LT(limb.AngleFrom(-80), 0.01f);
    limb.animator->SetController(Controller(true));
    limb.Pose("Run", 0.25f, "Empty", 0, 0);
    EXPECT_LT(limb.AngleFrom(20), 0.01f);
    limb.Pose("Attack", 0.5f, "Empty", 0, 0);
    EXPECT_LT(limb.AngleFrom(-80), 0.01f);
    limb.Pose("Idle", 0, "Empty", 0, 0);
    EXPECT_LT(limb.AngleFrom(0), 0.01f);
}

// Frame by frame the run swings the limb forward and back once a cycle.
TEST(PoseTrack, TheRunSwingsTheLimbBothWaysEachCycle) {
    Limb limb;
    limb.animator->SetController(Controller());
    limb.animator->Play("Run", 0, 0);
    float lowest = 1000, highest = -1000;
    for (int i = 0; i < 30; ++i) {  // one 0.6 s cycle
        limb.world.Step(0.02f);
        const float x = limb.arm->transform.localEulerAngles().x;
        const float signedX = x > 180 ? x - 360 : x;
        lowest = std::min(lowest, signedX);
        highest = std::max(highest, signedX);
    }
    EXPECT_LT(lowest, -35);
    EXPECT_GT(highest, 35);
}

// One limb posed again and again: the turn kept from the last pose and the rest
// turn follow each new offset (back to none as well), a turn given from elsewhere
// in between, and a new rest pose.
TEST(PoseTrack, KeptTurnsFollowNewOffsetsAndRest) {
    Limb limb;
    const struct {
        const char* base;
        float time;
        float degrees;
    } poses[] = {{"Run", 0, 40}, {"Run", 0, 40}, {"Idle", 0, 0}, {"Run", 0.25f, 20}, {"Attack", 0.5f, -80}};
    for (const auto& p : poses) {
        limb.Pose(p.base, p.time, "Empty", 0, 0);
        EXPECT_LT(limb.AngleFrom(p.degrees), 0.01f) << p.base << " at " << p.time;
    }
    limb.arm->transform.SetLocalRotation(Quat::Euler({0, 0, 30}));  // the same offset, the limb turned away
    limb.Pose("Attack", 0.5f, "Empty", 0, 0);
    EXPECT_LT(limb.AngleFrom(-80), 0.01f) << "posed again after a turn from elsewhere";
    limb.driver->SetRestPose({0.4f, 1.4f, 0}, {0, 90, 0});
    limb.Pose("Idle", 0, "Empty", 0, 0);
    EXPECT_LT(Quat::Angle(limb.arm->transform.localRotation(), Quat::Euler({0, 90, 0})), 0.01f);
    limb.Pose("Run", 0.25f, "Empty", 0, 0);
    EXPECT_LT(Quat::Angle(limb.arm->transform.localRotation(), Quat::Euler({0, 90, 0}) * Quat::Euler({20, 0, 0})),
              0.01f);
}
