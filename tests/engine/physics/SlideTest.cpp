// How a character controller feels against walls when steered a frame at a time:
// pushing into something holds still, sliding never sticks, and a character put
// inside a collider leaves it at its next move.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsTestUtil.h"
#include "engine/physics/CharacterController.h"

namespace physics_test {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kSpeed = 6;  // the village's walking speed

// A ground slab whose top is y = 0, the obstacles of one case, and a character
// of the village's size standing on it, its pivot at its feet.
struct Course {
    World world;
    GameObject* ground = MakeBox(world, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    GameObject* player = world.CreateObject("Player");
    CharacterController* controller = player->AddComponent<CharacterController>();
    Course(const std::function<void(World&)>& build, Vec3 start) {
        ground->isStatic = true;
        controller->center = {0, 1, 0};
        controller->radius = 0.45f;
        controller->height = 2;
        build(world);
        player->transform.SetPosition(start);
    }
    Vec3 at() const { return player->transform.position(); }
    // Frames of walking at full speed along `direction`; the position after each.
    std::vector<Vec3> Walk(Vec3 direction, int frames) {
        std::vector<Vec3> track;
        Vec3 step = direction.Normalized() * (kSpeed * kFrame);
        for (int i = 0; i < frames; ++i) {
            controller->Move(step);
            track.push_back(at());
        }
        return track;
    }
    // How deep the character's capsule sinks into the deepest solid but the ground.
    float DeepestSink() const {
        WorldShape me = controller->worldShape();
        float deepest = 0;
        world.VisitObjects([&](GameObject& go) {
            if (&go == player || &go == ground) return true;
            for (Collider* c : go.GetComponents<Collider>()) {
                Vec3 normal;
                float depth = 0;
                if (!c->isTrigger && RoundedPenetration(me.p0, me.p1, me.radius, c->worldShape(), normal, depth))
                    deepest = std::max(deepest, depth);
            }
            return true;
        });
        return deepest;
    }
    float Touching() const { return controller->skinWidth + 1e-3f; }
};

GameObject* TurnedBox(World& world, const char* name, Vec3 position, Vec3 size, float yaw) {
    GameObject* go = MakeBox(world, name, position, size);
    go->transform.SetRotation(Quat::Euler(0, yaw, 0));
    go->isStatic = true;
    return go;
}

GameObject* Pillar(World& world, Vec3 position, float radius) {
    GameObject* go = world.CreateObject("Pillar");
    go->transform.SetPosition(position);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->radius = radius;
    capsule->height = 4;
    go->isStatic = true;
    return go;
}

// A wall whose inner face runs through `point` with the given outward normal
// (x, z), seen from the walker: the wall lies beyond the face.
GameObject* WallFacing(World& world, const char* name, Vec3 point, Vec3 outward) {
    outward = outward.Normalized();
    float yaw = std::atan2(outward.x, outward.z) * kRad2Deg;
    return TurnedBox(world, name, point + outward * 1.0f + Vec3{0, 2, 0}, {40, 4, 2}, yaw);
}

TEST(Slide, PushingIntoObstaclesHoldsStillWithoutSinking) {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        Vec3 direction;
    };
    const Case cases[] = {
        {"a wall straight on",
         [](World& w) {
             WallFacing(w, "Wall", {3, 0, 0}, {1, 0, 0});
         },
         {1, 0, 0}},
        {"a turned wall straight on",
         [](World& w) {
             WallFacing(w, "Wall", {3, 0, 0}, {1, 0, 0.6f});
         },
         {1, 0, 0.6f}},
        {"a pillar",
         [](World& w) {
             Pillar(w, {3, 2, 0}, 0.3f);
         },
         {1, 0, 0}},
        {"a sphere",
         [](World& w) {
             MakeSphere(w, "Rock", {3, 0.6f, 0}, 1.1f)->isStatic = true;
         },
         {1, 0, 0}},
        {"an inside corner of 120 degrees",
         [](World& w) {
             WallFacing(w, "A", {3, 0, 0}, {1, 0, 0.577f});
             WallFacing(w, "B", {3, 0, 0}, {1, 0, -0.577f});
         },
         {1, 0, 0}},
        {"an inside corner of 60 degrees",
         [](World& w) {
             WallFacing(w, "A", {3, 0, 0}, {0.5f, 0, 0.866f});
             WallFacing(w, "B", {3, 0, 0}, {0.5f, 0, -0.866f});
         },
         {1, 0, 0}},
        {"into a 60 degree corner off its middle",
         [](World& w) {
             WallFacing(w, "A", {3, 0, 0}, {0.5f, 0, 0.866f});
             WallFacing(w, "B", {3, 0, 0}, {0.5f, 0, -0.866f});
         },
         {1, 0, 0.3f}},
    };
    for (const Case& c : cases) {
        Course course(c.build, {0, 0.1f, 0});
        // Two seconds at full deflection: one to get there, one of pushing.
        std::vector<Vec3> track = course.Walk(c.direction, 120);
        float wobble = 0;
        for (size_t i = 61; i < track.size(); ++i)
            wobble = std::max(wobble, (track[i] - track[i - 1]).Length());
        EXPECT_LT(wobble, 1e-4f) << c.name << ": the character shakes while pushed against it";
        EXPECT_LT(course.DeepestSink(), course.Touching()) << c.name;
        EXPECT_NEAR(course.at().y, 0.1f, 1e-5f) << c.name;
        EXPECT_GT(course.at().x, 1.0f) << c.name << ": it got there";
    }
}

TEST(Slide, SlidingAlongNeverSticks) {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        Vec3 start, direction;
        // How far along z the walk must get in three seconds.
        float pastZ;
    };
    const Case cases[] = {
        // Abutting boxes, as a wall is built of stretches: the seams are not edges.
        {"a wall of abutting boxes",
         [](World& w) {
             for (int i = 0; i < 6; ++i)
                 MakeBox(w, "Stretch", {2, 2, -5.0f + 2.0f * i}, {2, 4, 2})->isStatic = true;
         },
         {0, 0.1f, -4},
         {1, 0, 1},
         5},
        {"a wall of boxes stepped back a hair",
         [](World& w) {
             for (int i = 0; i < 6; ++i)
                 MakeBox(w, "Stretch", {2 + 0.001f * i, 2, -5.0f + 2.0f * i}, {2, 4, 2})->isStatic = true;
         },
         {0, 0.1f, -4},
         {1, 0, 1},
         5},
        {"round the corner of a box",
         [](World& w) {
             MakeBox(w, "House", {2, 2, 0}, {2, 4, 2})->isStatic = true;
         },
         {0, 0.1f, -0.5f},
         {1, 0, 0.25f},
         1.5f},
        {"round a turned box's corner",
         [](World& w) {
             TurnedBox(w, "House", {2, 2, 0}, {2, 4, 2}, 20);
         },
         {0, 0.1f, -0.5f},
         {1, 0, 0.25f},
         1.5f},
        {"round a pillar",
         [](World& w) {
             Pillar(w, {2, 2, 0}, 0.3f);
         },
         {0, 0.1f, -0.1f},
         {1, 0, 0.1f},
         0.8f},
    };
    for (const Case& c : cases) {
        Course course(c.build, c.start);
        std::vector<Vec3> track = course.Walk(c.direction, 180);
        EXPECT_GT(course.at().z, c.pastZ) << c.name << ": stuck at " << course.at().x << ", " << course.at().z;
        // Never a frame without progress along the wall.
        float slowest = 1e9f;
        for (size_t i = 1; i < track.size(); ++i)
            slowest = std::min(slowest, track[i].z - track[i - 1].z);
        EXPECT_GT(slowest, 0.2f * kSpeed * kFrame * c.direction.Normalized().z) << c.name;
        EXPECT_LT(course.DeepestSink(), course.Touching()) << c.name;
    }
}

TEST(Slide, PutInsideAColliderItLeavesAtItsNextMove) {
    struct Case {
        const char* name;
        std::function<void(World&)> build;
        Vec3 at;
    };
    const Case cases[] = {
        {"in the middle of a house",
         [](World& w) {
             MakeBox(w, "House", {0, 1.5f, 0}, {3.2f, 3, 3.2f});
         },
         {0.2f, 0.1f, 0}},
        {"half into a wall",
         [](World& w) {
             MakeBox(w, "Wall", {1, 2, 0}, {1, 4, 10});
         },
         {0.3f, 0.1f, 0}},
        {"inside a rock",
         [](World& w) {
             MakeSphere(w, "Rock", {0, 0.6f, 0}, 1.2f);
         },
         {0.1f, 0.1f, 0.1f}},
        {"between two houses, half into one",
         [](World& w) {
             MakeBox(w, "West", {-1.5f, 1.5f, 0}, {2, 3, 4});
             MakeBox(w, "East", {1.5f, 1.5f, 0}, {2, 3, 4});
         },
         {-0.6f, 0.1f, 0}},
        {"in a low box, whose top is nearer than its sides",
         [](World& w) {
             MakeBox(w, "Crate", {0, 1, 0}, {3, 2, 3});
         },
         {0.2f, 0.1f, 0}},
        {"dead centre in a pillar",
         [](World& w) {
             Pillar(w, {0, 2, 0}, 0.4f);
         },
         {0, 0.1f, 0}},
    };
    for (const Case& c : cases) {
        Course course(c.build, c.at);
        course.controller->Move({});
        EXPECT_LT(course.DeepestSink(), course.Touching()) << c.name << " → " << course.at().x << ", " << course.at().z;
        EXPECT_NEAR(course.at().y, 0.1f, 1e-4f) << c.name << ": out sideways, not up";
    }
}

}  // namespace
}  // namespace physics_test
