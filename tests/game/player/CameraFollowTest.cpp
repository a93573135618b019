/*
 * Checks how the camera moves in each of its modes: damped following, the flight to the wave post
 * and back, the intro tour, the shake, a jump through a portal and repeated scene loads. Apart
 * from the reload test, which registers a small scene of its own, the tests build one shared scene
 * on top of the player field, trigger a mode, advance the world by fixed time and compare
 * positions and angles within a tolerance. Movement comes from the static joystick input, which
 * stays held until it is set again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PlayerTestSupport.h"
#include "engine/core/Log.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraFollow.h"
#include "game/player/Portal.h"

namespace {

float Distance(eng::Vec3 a, eng::Vec3 b) { return (a - b).Length(); }

// The field with a follow camera wired by the player's enable step.
struct Shot : playertest::Field {
    // Declared before the services, which are built from its path; members are destroyed in
    // reverse, so the folder also outlives them.
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    game::CameraFollow* camera = nullptr;
    eng::GameObject* post = nullptr;
    eng::GameObject* welcome = nullptr;

    Shot() {
        world.BeginBatch();
        // Wave mode parks the player at this spot, so the wave test expects it at z -20.
        eng::GameObject* spot = world.CreateObject("Wave Position");
        spot->tag = "PlayerWavePosition";
        spot->transform.SetPosition({0, 0, -20});
        eng::GameObject* spawn = world.CreateObject("Spawn");
        spawn->tag = "EnemySpawnPoint";
        spawn->transform.SetPosition({0, 0, -60});
        post = world.CreateObject("Wave Camera");
        post->transform.SetPosition({0, 20, -40});
        post->transform.SetEulerAngles({60, 0, 0});
        auto* waveCam = post->AddComponent<eng::Camera>();
        eng::GameObject* cam = world.CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<eng::Camera>();
        camera = cam->AddComponent<game::CameraFollow>();
        // Added to the player's position to get the camera's goal: a player at {8, 0, 3} gives {3,
        // 10, -3}.
        camera->offset = {-5, 10, -6};
        camera->speed = 0.3f;
        camera->waveCamera = waveCam;
        welcome = world.CreateObject("Welcome");
        camera->welcomeUI = welcome;
        // The tour starts at the first viewpoint and reaches the second after 4 seconds.
        eng::GameObject* p1 = world.CreateObject("Cam 1");
        p1->transform.SetPosition({-30, 25, -30});
        eng::GameObject* p2 = world.CreateObject("Cam 2");
        p2->transform.SetPosition({30, 25, -30});
        camera->camPos1 = p1;
        camera->camPos2 = p2;
        world.CreateObject("GameManager")->AddComponent<game::GameManager>();
        world.EndBatch();
        // Enabled again, as a freshly loaded player would be, to wire the camera.
        movement->SetEnabled(false);
        movement->SetEnabled(true);
        world.Step(0.02f);
    }
};

}  // namespace

// Samples the damped motion twice: after 0.3 s the camera must still be more than 0.1 away from
// the goal, after 1.8 s in total it must be within 0.01.
TEST(CameraFollow, SettlesAtTheOffsetWithoutTurning) {
    Shot s;
    eng::Quat turn = s.camera->transform().rotation();
    s.player->transform.SetPosition({8, 0, 3});
    s.Run(0.3f);
    eng::Vec3 goal = s.player->transform.position() + s.camera->offset;
    float halfway = Distance(s.camera->transform().position(), goal);
    s.Run(1.5f);
    EXPECT_LT(Distance(s.camera->transform().position(), goal), 0.01f);
    EXPECT_GT(halfway, 0.1f);  // damped, not a jump
    // Compared exactly, since plain following must leave the rotation untouched.
    EXPECT_EQ(s.camera->transform().rotation(), turn);
}

TEST(CameraFollow, WaveModeFreezesThePlayerAndFliesToThePost) {
    Shot s;
    // Held to the right for the whole test, so a player that was not frozen would walk away from
    // the parking spot.
    game::Joystick::input = {1, 0};
    s.camera->ChangeMode(true);
    s.Run(2.6f);
    EXPECT_LT(Distance(s.player->transform.position(), {0, 0.1f, -20}), 0.01f);  // parked, not walking
    EXPECT_TRUE(s.movement->isTeleporting);
    EXPECT_LT(Distance(s.camera->transform().position(), s.post->transform.position()), 0.01f);
    EXPECT_LT(eng::Quat::Angle(s.camera->transform().rotation(), s.post->transform.rotation()), 0.1f);

    s.camera->ChangeMode(false);
    // Checked before the next step: the player is released at once, not when the camera has flown
    // back.
    EXPECT_FALSE(s.movement->isTeleporting);
    s.Run(2.6f);
    EXPECT_LT(eng::Quat::Angle(s.camera->transform().rotation(), eng::Quat::Euler(45, 40, 0)), 0.1f);
    EXPECT_GT(s.player->transform.position().x, 5);  // walking again
}

TEST(CameraFollow, TheIntroTourTakesFiveAndAHalfSecondsAndBlocksTheStart) {
    Shot s;
    // The checks up to the first run need no step: the call itself sets the flag, hides the
    // welcome panel and puts the camera at the first viewpoint.
    s.camera->Onboard();
    auto* gm = game::GameManager::GetInstance();
    EXPECT_TRUE(gm->onboardActive);
    EXPECT_FALSE(s.welcome->activeSelf());
    EXPECT_LT(Distance(s.camera->transform().position(), {-30, 25, -30}), 1e-3f);
    s.Run(4.0f);  // 1 s still, 3 s to the middle viewpoint
    EXPECT_LT(Distance(s.camera->transform().position(), {30, 25, -30}), 0.05f);
    // The two runs bracket the end: at 4.0 + 1.4 = 5.4 s the tour is still on, at 5.6 s it is
    // over, the start is unblocked and the welcome panel is back.
    s.Run(1.4f);
    EXPECT_TRUE(s.camera->onboarding);
    s.Run(0.2f);
    EXPECT_FALSE(s.camera->onboarding);
    EXPECT_FALSE(gm->onboardActive);
    EXPECT_TRUE(s.welcome->activeSelf());
    EXPECT_LT(eng::Quat::Angle(s.camera->transform().rotation(), eng::Quat::Euler(45, 40, 0)), 0.1f);
}

TEST(CameraFollow, ShakeLogsAndEndsWhereItStarted) {
    Shot s;
    s.camera->target = nullptr;  // hold still, so the shake alone moves it
    eng::Vec3 before = s.camera->transform().position();
    eng::ScopedLogCapture log;
    s.camera->CamShake();
    EXPECT_TRUE(log.sink.Contains("CamShake!"));
    s.Run(0.4f);
    EXPECT_LT(Distance(s.camera->transform().position(), before), 0.01f);
}

TEST(Portal, SendsThePlayerToTheOtherPortalAndTheCameraWithIt) {
    Shot s;
    s.world.BeginBatch();
    auto portal = [&](const char* name, eng::Vec3 at, eng::Vec3 arrival) {
        eng::GameObject* go = s.world.CreateObject(name);
        go->transform.SetPosition(at);
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->isTrigger = true;
        box->size = {2, 3, 2};
        eng::GameObject* point = s.world.CreateObject("Arrival", &go->transform);
        // This sets a world position although the point is a child: under the portal at x 40 the
        // point stays at x 40, not 80.
        point->transform.SetPosition(arrival);
        auto* p = go->AddComponent<game::Portal>();
        p->teleportPoint = point;
        return p;
    };
    game::Portal* a = portal("Portal A", {5, 0, 0}, {5, 0, 4});
    game::Portal* b = portal("Portal B", {40, 0, 0}, {40, 0, 4});
    // Linked in a second step, because each portal refers to the other and both must exist first.
    a->otherPortal = b;
    b->otherPortal = a;
    s.world.EndBatch();
    game::Joystick::input = {1, 0};
    int frames = 0;
    // Walking right leads into the first portal's trigger, which spans x 4 to 6, and an x of 30 or
    // more counts as having been sent on. The limit of 200 steps, 4 s of game time, ends the loop
    // if that does not happen.
    while (s.player->transform.position().x < 30 && frames < 200) {
        s.world.Step(0.02f);
        ++frames;
    }
    ASSERT_LT(frames, 200) << "never teleported";
    // The walk runs along z 0, so a z near 4 shows the player came out at the arrival point.
    EXPECT_NEAR(s.player->transform.position().z, 4, 0.2f);
    // No time is given to settle: a camera that followed with damping would still be far behind
    // after a jump of about 35 units. The 0.3 leaves room for the step being walked.
    EXPECT_LT(Distance(s.camera->transform().position(), eng::Vec3{40, 0, 4} + s.camera->offset), 0.3f);
}

TEST(CameraFollow, ReloadsKeepTheFirstMarkersAndDropTheReloadedCopies) {
    eng::World world;
    game::ScopedCurrentWorld current(world);
    // Runs on each load and creates five objects, so four loads make twenty, of which five may
    // remain.
    world.RegisterScene("Main", [](eng::World& w, std::string&) {
        eng::GameObject* defence = w.CreateObject("Defence");
        // Created under another object on purpose: its path has no parent in the expected result,
        // which shows that it was moved to the top.
        auto* post = w.CreateObject("Wave Camera", &defence->transform)->AddComponent<eng::Camera>();
        auto* camera = w.CreateObject("Main Camera")->AddComponent<game::CameraFollow>();
        camera->waveCamera = post;
        camera->camPos1 = w.CreateObject("Cam 1");
        camera->camPos2 = w.CreateObject("Cam 2");
        return true;
    });
    for (int load = 0; load < 4; ++load) {
        ASSERT_TRUE(world.LoadScene("Main"));
        world.Step(0.02f);
    }
    std::map<std::string, int> paths;
    // Counting by path exposes both kinds of mistake: a leftover copy gives a count of 2, a post
    // still under its parent gives a different key. Returning true keeps the visit going.
    world.VisitObjects([&](eng::GameObject& go) {
        ++paths[go.path()];
        return true;
    });
    // The first scene's markers and post, kept by the first camera (the post
    // rescued to the top); the copies each reload brings go with its camera.
    EXPECT_EQ(paths, (std::map<std::string, int>{
                         {"Cam 1", 1}, {"Cam 2", 1}, {"Defence", 1}, {"Main Camera", 1}, {"Wave Camera", 1}}));
}
