/*
 * Runs trees, rocks and the rock spawner through their timed cycles in small scenes built from
 * JSON fragments. A test calls Damage, or Test on the spawner, then advances the Shell's clock and
 * checks transforms, health and the requests recorded by the stack. Each hit costs one health
 * whatever its argument, which sets the units yielded; at zero or below the node drops under the
 * ground, and about ten seconds later it is back with full health. The waits are chosen to fall
 * just before or just after a step, so changing a delay means recomputing them.
 */
#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "game/resources/Rock.h"
#include "game/resources/RockSpawner.h"
#include "game/resources/TreeC.h"

using game::ResourceType;
using resourcetest::Shell;

namespace {

// The leading comma makes this a continuation of an object list, so fragments can be joined one
// after another. The tree has no position of its own and stands at its anchor, (6, 0, 3). The
// order of parts is the order in which hits remove them: Top, Middle, Trunk.
const char* kTree = R"(,
  {"name": "Anchor", "position": [6, 0, 3], "components": [{"class": "Root", "collTransform": "Anchor/Tree"}],
   "children": [{"name": "Tree", "layer": "Collectable", "components": [
     {"class": "BoxCollider", "size": [1, 4, 1]},
     {"class": "TreeC", "health": 6, "root": {"path": "Anchor", "component": "Root"}, "mainTransform": "Anchor/Tree",
      "parts": ["Anchor/Tree/Top", "Anchor/Tree/Middle", "Anchor/Tree/Trunk"]}],
    "children": [{"name": "Top"}, {"name": "Middle"}, {"name": "Trunk"}]}]})";

// The mesh scale differs on each axis, so a test can tell the first scale from the equal-sided
// ones that shrinking sets.
const char* kRocks = R"(,
  {"name": "Rock", "position": [-4, 0.5, 2], "layer": "Collectable", "components": [
    {"class": "BoxCollider"}, {"class": "Stone", "health": 6, "meshT": "Rock/Mesh"}],
   "children": [{"name": "Mesh", "scale": [0.8, 0.7, 0.9]}]},
  {"name": "Vein", "position": [4, 0.5, -2], "layer": "Collectable", "components": [
    {"class": "BoxCollider"}, {"class": "Iron", "health": 6, "meshT": "Vein/Mesh"}],
   "children": [{"name": "Mesh", "scale": [0.8, 0.7, 0.9]}]})";

}  // namespace

// Health goes from 6 to 0 in six hits of two units each, and a part goes whenever the remaining
// health is even: at 4, 2 and 0.
TEST(TreeC, EverySecondHitTakesAPartAndTheSixthFellsItUntilItRegrows) {
    Shell f(100, kTree);
    ASSERT_TRUE(f.ok()) << f.error;
    auto* tree = f.world.Find("Anchor/Tree")->GetComponent<game::TreeC>();
    std::vector<eng::GameObject*> parts;
    for (const char* name : {"Top", "Middle", "Trunk"})
        parts.push_back(f.world.Find(std::string("Anchor/Tree/") + name));
    auto scale = [](eng::GameObject* p) { return p->transform.localScale().x; };

    for (int hit = 1; hit <= 6; ++hit) {
        tree->Damage(2);
        EXPECT_EQ(f.stack->requests.size(), static_cast<size_t>(2 * hit)) << hit;  // two units a hit
        f.Run(0.32f);
        // Integer division gives the number of parts gone: after hit 3 it is 1, so only Top has
        // shrunk, and after hit 6 it is 3.
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(scale(parts[p]) < 0.01f, p < hit / 2) << "hit " << hit << " part " << p;
    }
    // 0.3 s after the sixth hit: below the ground, health already full again.
    EXPECT_EQ(tree->transform().position(), eng::Vec3(0, -30, 0));
    EXPECT_EQ(tree->health, 6);
    for (eng::GameObject* p : parts)
        EXPECT_FALSE(p->activeSelf());
    EXPECT_EQ(f.stack->requests[0].from, eng::Vec3(6, 0, 3));

    // This is 9.82 s after the sixth hit. The fall came at 0.3 s, so the return is due at 10.3 s
    // and the growth ends at 10.4 s; the next run reaches 10.44 s.
    f.Run(9.5f);
    EXPECT_EQ(tree->transform().position(), eng::Vec3(0, -30, 0));
    f.Run(0.62f);  // 10 s after the fall, and the parts' 0.1 s of growth
    EXPECT_EQ(tree->transform().position(), eng::Vec3(6, 0, 3));
    for (eng::GameObject* p : parts) {
        EXPECT_TRUE(p->activeSelf());
        EXPECT_NEAR(scale(p), 1, 1e-4f);
    }
    // Back at the first part, so the next round of hits starts with Top again.
    EXPECT_EQ(tree->index(), 0);
}

// The fall comes a moment after the sixth hit, and hits inside that gap must not index past the
// three parts.
TEST(TreeC, HitsBetweenTheLastPartAndTheFallStillYieldAndTouchNoFurtherPart) {
    Shell f(100, kTree);
    ASSERT_TRUE(f.ok()) << f.error;
    auto* tree = f.world.Find("Anchor/Tree")->GetComponent<game::TreeC>();
    for (int hit = 1; hit <= 6; ++hit) {
        tree->Damage(1);
        // No wait after the sixth hit, so the two that follow reach the tree while it still
        // stands, with health at -1 and -2.
        if (hit < 6) f.Run(0.32f);
    }
    tree->Damage(1);
    tree->Damage(1);  // health -2: even, but every part has gone already
    EXPECT_EQ(tree->index(), 3);
    EXPECT_EQ(f.stack->requests.size(), 8u);
    // The fall sets health to 6 outright; adding 6 to the -2 left by the extra hits would give 4.
    f.Run(0.32f);
    EXPECT_EQ(tree->transform().position().y, -30);
    EXPECT_EQ(tree->health, 6);
}

// Both kinds of rock run the full cycle one after the other in one Shell, so the stack's requests
// come in that order: six of stone, then six of iron.
TEST(Rock, ShrinksInStepsFallsAndComesBackWithItsFirstScale) {
    Shell f(100, kRocks);
    ASSERT_TRUE(f.ok()) << f.error;
    for (const char* name : {"Rock", "Vein"}) {
        eng::GameObject* go = f.world.Find(name);
        auto* rock = go->GetComponent<game::Rock>();
        eng::GameObject* mesh = f.world.Find(std::string(name) + "/Mesh");
        const eng::Vec3 first = mesh->transform.localScale();
        const eng::Vec3 place = go->transform.position();
        // Expected scale after each hit. The shrunken values equal 0.2 plus a tenth of the
        // remaining health: 0.6 at health 4, 0.4 at 2 and 0.2 at 0.
        const float steps[] = {0.8f, 0.6f, 0.6f, 0.4f, 0.4f, 0.2f};
        for (int hit = 1; hit <= 6; ++hit) {
            rock->Damage(1);
            f.Run(0.62f);
            // Even hits shrink the mesh and odd hits leave it alone. After hit 1 the height is
            // still the scene's 0.7, and after hit 3 it is the 0.6 set by hit 2.
            if (hit % 2 == 0)
                EXPECT_NEAR(mesh->transform.localScale().x, steps[hit - 1], 1e-4f) << name << " hit " << hit;
            else
                EXPECT_NEAR(mesh->transform.localScale().y, hit == 1 ? first.y : steps[hit - 1], 1e-4f) << name;
        }
        EXPECT_EQ(go->transform.position(), eng::Vec3(0, -10, 0)) << name;
        // Now 10.52 s after the sixth hit and still below the ground; the next run ends at 10.94
        // s, with the rock back in place and fully grown.
        f.Run(9.9f);
        EXPECT_EQ(go->transform.position(), eng::Vec3(0, -10, 0)) << name;
        f.Run(0.42f);  // past 10 s, and the 0.3 s of growth
        EXPECT_EQ(go->transform.position(), place) << name;
        EXPECT_EQ(rock->health, 6);
        // The last shrink left all sides equal, so the scene's uneven scale can return only if the
        // rock remembered it.
        EXPECT_NEAR((mesh->transform.localScale() - first).Length(), 0, 1e-4f) << name;
    }
    EXPECT_EQ(f.stack->requests.size(), 12u);
    EXPECT_EQ(f.stack->requests[0].type, ResourceType::Stone);
    EXPECT_EQ(f.stack->requests[6].type, ResourceType::Iron);
    EXPECT_EQ(f.stack->requests[6].piece, "Ingot");
}

// Health from a scene at the ends of an int: a hit at the smallest stays there (a
// wrap would stand the node up with two billion health), and the shrink of a
// rock at the largest is a large scale, not the negative one of a wrapped sum.
TEST(ResourceNodes, HealthAtTheEndsOfItsRangeNeverWraps) {
    Shell f(100, std::string(kTree) + kRocks);
    ASSERT_TRUE(f.ok()) << f.error;
    auto* tree = f.world.Find("Anchor/Tree")->GetComponent<game::TreeC>();
    auto* rock = f.world.Find("Rock")->GetComponent<game::Rock>();
    auto* vein = f.world.Find("Vein")->GetComponent<game::Rock>();
    tree->health = INT32_MIN;
    rock->health = INT32_MIN;
    // One hit leaves 2147483646, an even number, so this hit does shrink the mesh. A tenth of that
    // is over 200 million, above the 1e8 checked below.
    vein->health = INT32_MAX;
    tree->Damage(1);
    rock->Damage(1);
    vein->Damage(1);
    // Read before time moves on, because a fall refills the tree's health.
    EXPECT_EQ(tree->health, INT32_MIN);
    EXPECT_EQ(rock->health, INT32_MIN);
    EXPECT_EQ(vein->health, INT32_MAX - 1);
    f.Run(0.62f);
    EXPECT_GT(f.world.Find("Vein/Mesh")->transform.localScale().x, 1e8f);
    EXPECT_EQ(f.world.Find("Vein")->transform.position(), eng::Vec3(4, 0.5f, -2)) << "still standing";
    EXPECT_EQ(tree->transform().position().y, -30) << "a tree at the bottom falls";
}

// The field spans x from -10 to 10 and the wall covers -10 to 0, so only the right half has room.
// The first run has finished by the time the Shell is ready.
TEST(RockSpawner, ACrowdedAreaGetsFewerRocksAndALaterRunTriesOnlyWhatIsMissing) {
    // The area's left half is taken by a wall on the default layer; the mask holds it.
    Shell f(10, R"(,
  {"name": "Wall", "position": [-5, 1, 0], "components": [{"class": "BoxCollider", "size": [10, 2, 10]}]},
  {"name": "Field", "position": [0, 0, 0], "layer": "Ignore Raycast", "components": [
    {"class": "BoxCollider", "isTrigger": true, "size": [20, 1, 10]},
    {"class": "RockSpawner", "spawnRate": 0.5, "maxRockCount": 12, "rockTemplate": "Brick", "mask": 1}]})");
    ASSERT_TRUE(f.ok()) << f.error;
    auto* spawner = f.world.Find("Field")->GetComponent<game::RockSpawner>();
    EXPECT_EQ(game::RockSpawner::instance.get(), spawner);
    const int placed = spawner->m_spawnedRockCount;
    EXPECT_GT(placed, 0);
    EXPECT_LT(placed, 12);
    EXPECT_EQ(spawner->s.size(), static_cast<size_t>(placed));
    for (auto& rock : spawner->s) {
        EXPECT_EQ(rock->transform.position().y, 1);
        EXPECT_GE(rock->transform.position().x, 2);  // 2 clear of the wall's edge at x = 0
    }

    // A later run makes one attempt for each rock still missing from the 12. With 7 placed, that
    // is 5.
    spawner->Test();
    EXPECT_TRUE(spawner->sas);
    EXPECT_EQ(spawner->m_t, 12 - placed);
    spawner->Test();  // a run is going on: nothing more
    // One attempt every 0.5 s plus a small margin: five missing rocks take 2.6 s. An attempt may
    // find no room, so the count is only required not to drop.
    f.Run(0.5f * static_cast<float>(12 - placed) + 0.1f);
    EXPECT_FALSE(spawner->sas);
    EXPECT_GE(spawner->m_spawnedRockCount, placed);
    for (size_t i = static_cast<size_t>(placed); i < spawner->s.size(); ++i)
        EXPECT_EQ(spawner->s[i]->transform.position().y, 0);
    // The instance is static and would outlast this test's world, so it is cleared before the
    // Shell goes.
    game::RockSpawner::instance.reset();
}
