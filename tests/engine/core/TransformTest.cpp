// A transform's version: what moves it on and what does not. Physics and the UI
// keep what they built from a transform while its version stands. Its watchers:
// told of a change once until the world value is read again.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

using eng::Quat;
using eng::Transform;
using eng::Vec3;

// Every case starts from the same baseline, applies one setter and compares versions before and
// after, both on the transform itself and on a child that the case never touches.
TEST(TransformVersion, MovesOnForEveryChangeAndStandsForTheSameBits) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        std::function<void(Transform&)> set;
        bool moves;
    } cases[] = {
        {"the same position",
         [](Transform& t) {
             // Repeats the baseline set in the loop below; the two have to be edited together, or
             // this case becomes a real move.
             t.SetLocalPosition({0, 2, 3});
         },
         false},
        {"the same rotation", [](Transform& t) { t.SetLocalRotation(Quat::Euler(0, 30, 0)); }, false},
        {"the same scale",
         [](Transform& t) {
             t.SetLocalScale({2, 2, 2});
         },
         false},
        {"the same world position", [](Transform& t) { t.SetPosition(t.position()); }, false},
        {"a position one ulp away",
         [](Transform& t) {
             // The smallest step up from 2, which a comparison with a tolerance would take for no
             // change.
             t.SetLocalPosition({0, std::nextafter(2.0f, 3.0f), 3});
         },
         true},
        {"-0 for 0",
         [](Transform& t) {
             // -0 == 0 holds for floats, so it takes a comparison of the bits to tell these apart.
             t.SetLocalPosition({-0.0f, 2, 3});
         },
         true},
        {"a rotation", [](Transform& t) { t.SetLocalRotation(Quat::Euler(0, 31, 0)); }, true},
        {"a scale",
         [](Transform& t) {
             t.SetLocalScale({2, 2, 2.5f});
         },
         true},
        {"a NaN",
         [nan](Transform& t) {
             t.SetLocalPosition({nan, 2, 3});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::World world;
        eng::GameObject* parent = world.CreateObject("Parent");
        eng::GameObject* child = world.CreateObject("Child", &parent->transform);
        Transform& t = parent->transform;
        t.SetLocalPosition({0, 2, 3});
        t.SetLocalRotation(Quat::Euler(0, 30, 0));
        t.SetLocalScale({2, 2, 2});
        (void)child->transform.position();  // read: both clean
        // Taken after the baseline is set and the child read, so that the setup's own changes do
        // not count.
        const uint32_t mine = t.version(), childs = child->transform.version();
        c.set(t);
        EXPECT_EQ(t.version() != mine, c.moves);
        // Works in both directions: a parent set to the values it already has must leave the
        // child's version alone too.
        EXPECT_EQ(child->transform.version() != childs, c.moves) << "the child follows its parent";
    }
}

// The physics' watcher and game code's sit side by side on one transform: each
// hears a parent's move, once until the child is read again, and neither setting
// displaces the other.
TEST(TransformWatchers, BothHearAParentsMoveOnceUntilReadAgain) {
    struct Heard : eng::TransformWatcher {
        std::vector<uint32_t> keys;
        void WorldTransformChanged(uint32_t key) override { keys.push_back(key); }
    } physics, game;
    eng::World world;
    eng::GameObject* parent = world.CreateObject("Parent");
    eng::GameObject* child = world.CreateObject("Child", &parent->transform);
    Transform& t = child->transform;
    t.SetWatcher(&physics, 7);
    t.SetGameWatcher(&game, 9);
    (void)t.position();
    parent->transform.SetLocalPosition({1, 0, 0});
    parent->transform.SetLocalPosition({2, 0, 0});  // unread since the first: no news
    EXPECT_EQ(physics.keys, std::vector<uint32_t>{7});
    EXPECT_EQ(game.keys, std::vector<uint32_t>{9});
    (void)t.localToWorld();
    t.SetGameWatcher(nullptr, 0);
    parent->transform.SetLocalPosition({3, 0, 0});
    EXPECT_EQ(physics.keys, (std::vector<uint32_t>{7, 7}));
    EXPECT_EQ(game.keys, std::vector<uint32_t>{9});
}

}  // namespace
