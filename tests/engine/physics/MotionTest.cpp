/*
 * Drives character controllers and rigid bodies through small worlds and checks where they end up.
 * Move is tested as an immediate action: positions, flags and grounding are read straight after
 * the call, with no step in between. Trigger reports and body flight need StepOnce, which advances
 * the world by its fixed time step. The character tests share a fixture that builds a fresh ground
 * and player each time, while the body tests each make their own world.
 */
#include <gtest/gtest.h>

#include "PhysicsTestUtil.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {
namespace {

// A ground slab whose top is y = 0 and a character standing on it: radius 0.5,
// height 2, pivot at its centre one unit up.
struct Walk : ::testing::Test {
    // Declared first because the initialisers of the ground and the player below create their
    // objects in it.
    World world;
    GameObject* ground = MakeBox(world, "Ground", {0, -0.5f, 0}, {100, 1, 100});
    GameObject* player = world.CreateObject("Player");
    CharacterController* controller = nullptr;
    void SetUp() override {
        ground->isStatic = true;
        player->transform.SetPosition({0, 1, 0});
        controller = player->AddComponent<CharacterController>();
    }
    Vec3 at() const { return player->transform.position(); }
};

TEST_F(Walk, GroundUnderfootNeverBlocksAWalk) {
    // The moves add up, so each one is judged from its own start: x and z go from (0, 0) to (5,
    // 0), (2, 4) and (2.01, 4). The last checks that a very short move is not swallowed.
    for (Vec3 motion : {Vec3{5, 0, 0}, Vec3{-3, 0, 4}, Vec3{0.01f, 0, 0}}) {
        Vec3 start = at();
        uint8_t flags = controller->Move(motion);
        EXPECT_NEAR(at().x, start.x + motion.x, 1e-4f);
        EXPECT_NEAR(at().z, start.z + motion.z, 1e-4f);
        EXPECT_NEAR(at().y, 1, 1e-5f) << "the ground does not push up either";
        // Equality rather than a bit test, so a side flag raised by the ground would fail here as
        // well.
        EXPECT_EQ(flags, kCollidedBelow);
        EXPECT_TRUE(controller->isGrounded());
    }
    // Slightly sunk into the ground (a snap that overshot): still a free walk.
    player->transform.SetPosition({0, 0.9f, 0});
    // The capsule's lowest point is now at y = -0.1. The move must neither be stopped by that
    // overlap nor lift the character out of it.
    controller->Move({2, 0, 0});
    EXPECT_NEAR(at().x, 2, 1e-4f);
    EXPECT_NEAR(at().y, 0.9f, 1e-5f);
}

TEST_F(Walk, SlidesAlongAWall) {
    // A wall whose face is the plane x = 2.
    MakeBox(world, "Wall", {2.5f, 1, 0}, {1, 4, 40});
    // The wall takes the x part once the centre reaches 2 - 0.5 = 1.5, while z still gets its full
    // 2. The wide tolerance leaves room for a small gap kept before the face.
    uint8_t flags = controller->Move({3, 0, 2});
    EXPECT_NEAR(at().x, 1.5f, 0.03f) << "stopped one radius before the face";
    EXPECT_NEAR(at().z, 2, 0.03f) << "the part of the move along the wall is kept";
    EXPECT_NEAR(at().y, 1, 1e-4f);
    // A bit test, because the ground may set its own flag in the same move.
    EXPECT_TRUE(flags & kCollidedSides);
    // Walking away is free again.
    controller->Move({-1, 0, 0});
    EXPECT_NEAR(at().x, 0.5f, 0.03f);
}

TEST_F(Walk, WhatDoesNotBlock) {
    struct Case {
        const char* name;
        bool trigger, ownObject, ignoredLayer;
    };
    const Case cases[] = {
        {"a trigger in the way", true, false, false},
        {"a collider of its own object", false, true, false},
        {"a layer that ignores the character's", false, false, true},
    };
    // In each case the box spans x = 2.5 to 3.5, across the path from 0 to 6, so a collider that
    // did block would stop the character near x = 2.
    for (const Case& c : cases) {
        player->transform.SetPosition({0, 1, 0});
        GameObject* host = c.ownObject ? player : world.CreateObject("Obstacle");
        auto* box = host->AddComponent<BoxCollider>();
        box->isTrigger = c.trigger;
        box->size = {1, 4, 4};
        if (c.ownObject)
            box->center = {3, 0, 0};
        else
            host->transform.SetPosition({3, 1, 0});
        if (c.ignoredLayer) {
            host->layer = 9;
            Physics::Of(world).IgnoreLayerCollision(0, 9);
        }
        controller->Move({6, 0, 0});
        EXPECT_NEAR(at().x, 6, 1e-4f) << c.name;
        // Only the collider goes, since in the own-object case its host is the player, which later
        // cases still need.
        world.Destroy(box);
        StepOnce(world);
    }
}

TEST_F(Walk, AFastMoveDoesNotTunnelThroughAThinWall) {
    // The fence is 0.1 thick and the move is 20 long, so a test of the end position alone would
    // find nothing there.
    MakeBox(world, "Fence", {3, 1, 0}, {0.1f, 4, 10});
    controller->Move({20, 0, 0});
    EXPECT_LT(at().x, 3);
}

TEST_F(Walk, AWalkingCharacterEntersZones) {
    std::vector<std::string> log;
    GameObject* zone = MakeBox(world, "Zone", {4, 1, 0}, {2, 2, 2}, true);
    zone->isStatic = true;
    zone->AddComponent<Recorder>()->log = &log;
    // The capsule reaches only to x = 0.5 and the zone starts at x = 3, so the first step must
    // stay silent. After the move the capsule spans 2.5 to 3.5 and the next step reports the
    // entry.
    StepOnce(world);
    EXPECT_TRUE(log.empty());
    controller->Move({3, 0, 0});
    EXPECT_EQ(StepAndTake(world, log), std::vector<std::string>{"Zone enter Player"});
}

TEST(Rigidbodies, ForcesGravityAndKinematic) {
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        bool gravity, kinematic;
        Vec3 force;
        int steps;
        Vec3 velocity;  // after the steps
    };
    // Must equal the world's fixedDeltaTime, which StepOnce uses, or the expected velocities and
    // distances no longer match.
    const float dt = 0.02f;
    const Case cases[] = {
        {"impulse", ForceMode::Impulse, 2, false, false, {4, 0, 0}, 3, {2, 0, 0}},
        {"velocity change ignores mass", ForceMode::VelocityChange, 2, false, false, {4, 0, 0}, 3, {4, 0, 0}},
        {"force lasts one step", ForceMode::Force, 2, false, false, {100, 0, 0}, 3, {100 * dt / 2, 0, 0}},
        {"acceleration lasts one step", ForceMode::Acceleration, 2, false, false, {100, 0, 0}, 3, {100 * dt, 0, 0}},
        {"gravity", ForceMode::Impulse, 1, true, false, {0, 0, 0}, 5, {0, -9.81f * 5 * dt, 0}},
        {"kinematic stays put", ForceMode::Impulse, 1, true, true, {4, 0, 0}, 5, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        World world;
        GameObject* go = world.CreateObject("Body");
        auto* body = go->AddComponent<Rigidbody>();
        body->mass = c.mass;
        body->useGravity = c.gravity;
        body->isKinematic = c.kinematic;
        body->AddForce(c.force, c.mode);
        Vec3 travelled;
        for (int i = 0; i < c.steps; ++i) {
            StepOnce(world);
            // Adds the velocity as it stands after the step, so a body must update its velocity
            // first and then move by the new one. For gravity over five steps that gives 9.81 *
            // 0.0004 * (1+2+3+4+5) = 0.0589 down; moving by the old velocity would give 0.0392.
            travelled += body->velocity * dt;
        }
        EXPECT_NEAR((body->velocity - c.velocity).Length(), 0, 1e-4f) << c.name;
        EXPECT_NEAR((go->transform.position() - travelled).Length(), 0, 1e-4f) << c.name;
    }
}

TEST(Rigidbodies, MassOfZeroRefusesForcesWithAWarning) {
    World world;
    GameObject* go = world.CreateObject("Body");
    auto* body = go->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 0;
    ScopedLogCapture capture;
    body->AddForce({1, 0, 0}, ForceMode::Impulse);
    // Exact comparison: a division by the zero mass would leave infinity or NaN here.
    EXPECT_EQ(body->velocity, Vec3{});
    EXPECT_TRUE(capture.sink.Contains("mass must be above zero"));
}

// Bodies move before the step's reports, so a body's reports follow its flight.
TEST(Rigidbodies, AFlyingBodyPassesThroughAZone) {
    World world;
    std::vector<std::string> log;
    GameObject* zone = MakeBox(world, "Zone", {0, 0, 0}, {2, 2, 2}, true);  // y from -1 to 1
    zone->isStatic = true;
    zone->AddComponent<Recorder>()->log = &log;
    GameObject* ball = MakeSphere(world, "Ball", {0, 2, 0}, 0.1f);
    auto* body = ball->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->velocity = {0, -10, 0};  // 0.2 a step
    int entered = -1, left = -1;
    // Steps count from 1, so after step n the centre is at 2 - 0.2n. With radius 0.1 the ball
    // touches the zone while its centre lies between 1.1 and -1.1: step 4 (1.2) is still outside,
    // step 15 (-1.0) still inside.
    for (int step = 1; step <= 20; ++step) {
        for (const std::string& line : StepAndTake(world, log)) {
            if (line == "Zone enter Ball") entered = step;
            if (line == "Zone exit Ball") left = step;
        }
    }
    EXPECT_EQ(entered, 5);  // centre at y = 1
    EXPECT_EQ(left, 16);    // centre at y = -1.2
}

}  // namespace
}  // namespace physics_test
