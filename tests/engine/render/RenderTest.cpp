/*
 * Checks what cameras, renderers, particle systems and trails do, without a window or a graphics
 * device in the tests' own code. Every test makes its own World, adds components to objects, sets
 * their fields from code and compares what they report. Where time matters, the test advances it
 * by calling World::Step with 0.02 s, so results do not depend on a real clock. Components that
 * start by themselves are set up on an inactive object, which is activated once the fields are in
 * place.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

using namespace eng;

namespace {
// Compares each axis by itself. A failure is reported at these lines and not at the caller's, so
// loops need a SCOPED_TRACE to show which case it was.
void ExpectVec(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Camera, WorldToScreenForKnownSetUps) {
    // The screen is 1000 by 500 with y counted upwards, and z is the depth in front of the camera.
    // With a 90 degree field of view, at depth 10 the view reaches 10 up and 20 sideways, so x =
    // 10 lands at 500 + 500 * 10 / 20 = 750. An orthographic size of 5 is half the height: half
    // the width is 10, and x = 5 gives 750 at any depth.
    struct Case {
        const char* what;
        bool ortho;
        float fovOrSize;
        Vec3 position, euler, point, want;
    } cases[] = {
        {"centre", false, 90, {}, {}, {0, 0, 10}, {500, 250, 10}},
        {"right edge at 45 degrees half width", false, 90, {}, {}, {10, 0, 10}, {750, 250, 10}},
        {"top edge", false, 90, {}, {}, {0, 10, 10}, {500, 500, 10}},
        {"moved camera", false, 90, {5, 5, -10}, {}, {5, 5, 0}, {500, 250, 10}},
        {"turned to +X", false, 90, {}, {0, 90, 0}, {10, 0, 0}, {500, 250, 10}},
        {"looking down", false, 90, {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {500, 250, 10}},
        {"behind", false, 90, {}, {}, {0, 0, -5}, {500, 250, -5}},
        {"orthographic ignores depth", true, 5, {}, {}, {5, 0, 3}, {750, 250, 3}},
        {"orthographic top", true, 5, {}, {}, {0, -5, 30}, {500, 0, 30}},
    };
    World world;
    auto* cam = world.CreateObject("Cam")->AddComponent<Camera>();
    Vec2 screen{1000, 500};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        cam->orthographic = k.ortho;
        // Both fields get the number; the orthographic flag decides which of them counts.
        cam->fieldOfView = k.fovOrSize;
        cam->orthographicSize = k.fovOrSize;
        cam->transform().SetPosition(k.position);
        cam->transform().SetEulerAngles(k.euler);
        ExpectVec(cam->WorldToScreenPoint(k.point, screen), k.want);
        // Back through the screen: the ray from the pixel passes the point.
        Vec3 sp = cam->WorldToScreenPoint(k.point, screen);
        // A point behind the camera keeps a negative depth, and no ray going forwards from the
        // screen can reach it.
        if (sp.z <= 0) continue;
        ScreenRay ray = cam->ScreenPointToRay({sp.x, sp.y}, screen);
        Vec3 toPoint = k.point - ray.origin;
        // The dot product is the distance along the ray to the place nearest the point, given a
        // direction of length 1. That place equals the point only if the ray runs through it.
        ExpectVec(ray.GetPoint(Vec3::Dot(toPoint, ray.direction)), k.point);
        ExpectVec(cam->ScreenToWorldPoint(sp, screen), k.point);
    }
}

TEST(Camera, MainIsTheEnabledCameraOnAnActiveObjectTaggedMainCamera) {
    World world;
    EXPECT_EQ(Camera::main(world), nullptr);
    // The three cameras before the right one each miss one condition: the tag, an active object,
    // an enabled component. They are created first, so taking simply the first camera would fail.
    GameObject* other = world.CreateObject("Other");
    other->AddComponent<Camera>();
    GameObject* hidden = world.CreateObject("Hidden");
    hidden->tag = "MainCamera";
    hidden->AddComponent<Camera>();
    hidden->SetActive(false);
    GameObject* off = world.CreateObject("Off");
    off->tag = "MainCamera";
    off->AddComponent<Camera>()->SetEnabled(false);
    GameObject* main = world.CreateObject("Main");
    main->tag = "MainCamera";
    auto* cam = main->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(world), cam);
}

TEST(Renderer, ChangingTheOwnCopyLeavesTheSharedMaterialUntouched) {
    World world;
    auto shared = std::make_shared<Material>("Body");
    shared->SetFloat("_Cutoff_Height", 3);
    auto* a = world.CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = world.CreateObject("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    EXPECT_EQ(a->drawnMaterial(), shared.get());

    // The first call to material() makes the renderer's own copy, and from then on that copy is
    // drawn. Merely looking through drawnMaterial(), as above, makes none.
    Material& own = a->material();
    EXPECT_FLOAT_EQ(own.GetFloat("_Cutoff_Height"), 3);  // copied from the shared one
    own.SetFloat("_Cutoff_Height", -5);
    own.color = {1, 0, 0, 1};
    EXPECT_EQ(&a->material(), &own);  // made once
    EXPECT_FLOAT_EQ(shared->GetFloat("_Cutoff_Height"), 3);
    EXPECT_EQ(shared->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(b->drawnMaterial(), shared.get());
    EXPECT_EQ(a->drawnMaterial(), &own);
    // The renderer still remembers the shared material while it draws its own.
    EXPECT_EQ(a->sharedMaterial(), shared);

    // Putting another material on the renderer copies it too.
    Material kill("Kill");
    kill.SetFloat("_Cutoff_Height", 1);
    a->SetMaterial(kill);
    a->material().SetFloat("_Cutoff_Height", 0.5f);
    EXPECT_FLOAT_EQ(kill.GetFloat("_Cutoff_Height"), 1);
    // Setting a shared material discards the own copy, so the value drawn is 3 again and not 0.5.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_FLOAT_EQ(a->drawnMaterial()->GetFloat("_Cutoff_Height"), 3);
    // A property that was never set reads as 0.
    EXPECT_FLOAT_EQ(a->drawnMaterial()->GetFloat("missing"), 0);
}

TEST(ParticleSystem, PlaysUntilItsRunIsOverAndItsLastParticleHasDied) {
    struct Case {
        const char* what;
        bool loop, playOnAwake;
        float secondsPlaying;  // -1: still playing after 10 s
    } cases[] = {
        {"one run of 1 s, particles live 0.5 s", false, true, 1.5f},
        {"looping", true, true, -1},
        {"not playing at start", false, false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        World world;
        GameObject* go = world.CreateObject("Hit");
        // Inactive while the fields are set, so that playOnAwake and the rest already hold their
        // values when the object wakes.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->duration = 1;
        ps->startLifetime = 0.5f;
        ps->rateOverTime = 20;
        ps->burstCount = 5;
        ps->loop = k.loop;
        ps->playOnAwake = k.playOnAwake;
        go->SetActive(true);
        float lastPlaying = 0;
        // 500 steps of 0.02 s make 10 s, far beyond the 1.5 s of the single run: 1 s of emitting,
        // then 0.5 s until the last particle dies. lastPlaying stays 0 for a system that never
        // plays.
        for (int i = 1; i <= 500; ++i) {
            world.Step(0.02f);
            if (ps->isPlaying()) lastPlaying = world.time.time + 0.02f;
        }
        if (k.secondsPlaying < 0)
            EXPECT_TRUE(ps->isPlaying());
        else
            EXPECT_NEAR(lastPlaying, k.secondsPlaying, 0.03f);
    }
}

TEST(ParticleSystem, PlayEmitsTheBurstStopEndsPlayingAndChildrenFollow) {
    World world;
    GameObject* root = world.CreateObject("Effect");
    root->SetActive(false);
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 7;
    // No steady emission, so the burst is the only source of particles and the counts below are
    // exact.
    ps->rateOverTime = 0;
    auto* child = world.CreateObject("Sparks", &root->transform)->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    root->SetActive(true);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    EXPECT_TRUE(child->isPlaying());
    // The burst is there as soon as Play returns, before any Step.
    EXPECT_EQ(ps->particleCount(), 7);
    ps->Play();  // already playing: no second burst
    EXPECT_EQ(ps->particleCount(), 7);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(child->isPlaying());
    EXPECT_EQ(ps->particleCount(), 7);  // live particles age out
    ps->Play(false);
    // The second argument also removes the living particles, so the count drops to 0 at once,
    // where the plain Stop above left 7.
    ps->Stop(false, true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(TrailRenderer, KeepsThePointsOfItsTimeWindowAndStartsAfreshWhenEnabled) {
    World world;
    GameObject* go = world.CreateObject("Blade");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.1f;
    trail->minVertexDistance = 0.5f;
    // Moves 1 unit a frame, twice the minimum distance, so each frame may add a point.
    for (int i = 0; i < 20; ++i) {
        go->transform.SetPosition({static_cast<float>(i), 0, 0});
        world.Step(0.02f);
    }
    // 0.1 s at 0.02 s a frame: the newest five or six points.
    EXPECT_GE(trail->positionCount(), 5);
    // A sixth point is allowed because the oldest can sit right on the edge of the window, where
    // float rounding decides.
    EXPECT_LE(trail->positionCount(), 6);
    // The newest point has the highest index; 19 is the last position set by the loop.
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), (Vec3{19, 0, 0}));
    world.Step(0.02f);  // standing still adds nothing
    EXPECT_LE(trail->positionCount(), 6);
    trail->SetEnabled(false);
    trail->SetEnabled(true);
    EXPECT_EQ(trail->positionCount(), 0);
}
