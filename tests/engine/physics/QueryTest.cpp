/*
 * Checks raycasts, sphere queries and collider bounds against distances and names worked out by
 * hand, and in the last test against a plain loop over every collider. No test here steps the
 * world: objects are made or changed and then queried at once, so the answers are right only if a
 * query first takes up the pending changes itself. Most tests run a table of cases. The two
 * QueryFollows tests first let physics record a collider, then change it and query again; the
 * second also reads the syncChecks() counter to see how much work that took.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "PhysicsTestUtil.h"
#include "engine/physics/CharacterController.h"

namespace physics_test {
namespace {

// Two walls across the +X axis (near at x = 5, far at x = 10), a trigger between
// them and a wall on the "Ignore Raycast" layer in front of everything.
struct Range : ::testing::Test {
    World world;
    // Has to stay below `world`: members are initialized in the order they are declared, and this
    // reference and the boxes after it are all taken from that world.
    Physics& physics = Physics::Of(world);
    GameObject* nearWall = MakeBox(world, "Near", {5.5f, 0, 0}, {1, 4, 4});
    GameObject* farWall = MakeBox(world, "Far", {10.5f, 0, 0}, {1, 4, 4});
    GameObject* trigger = MakeBox(world, "Trigger", {3, 0, 0}, {1, 4, 4}, true);
    // Only 0.2 thick, so its near face is at x = 1.9, in front of the trigger's at 2.5 and the
    // near wall's at 5. Each obstacle gives a different distance, which shows which one stopped a
    // ray.
    GameObject* ignored = MakeBox(world, "Ignored", {2, 0, 0}, {0.2f, 4, 4});
    // Runs before each test of the fixture, after the members above have been built, so both tests
    // start from the same untouched layout.
    void SetUp() override { ignored->layer = LayerTable::kIgnoreRaycast; }
};

// The expected distance is the x of the face that is hit less the x of the origin. Starting at
// 5.5, inside the near wall, the ray skips that wall and meets the far one at 10, so 4.5. The
// walls reach up to y = 2, which is why a ray at 2.5 passes over them.
TEST_F(Range, RayHitsTheNearestColliderOfItsMask) {
    struct Case {
        const char* name;
        // The direction may have any length. With {7, 0, 0} the distance is still 5, as it is
        // measured in world units and not in multiples of the direction.
        Vec3 origin, direction;
        float maxDistance;
        LayerMask mask;
        QueryTriggers triggers;
        const char* hit;  // nullptr: no hit
        float distance;
    };
    const LayerMask everything = kAllLayers;
    const Case cases[] = {
        {"nearest of two, triggers and ignored layer skipped",
         {0, 0, 0},
         {1, 0, 0},
         Physics::kNoLimit,
         kDefaultRaycastLayers,
         QueryTriggers::Ignore,
         "Near",
         5},
        {"direction need not be unit",
         {0, 0, 0},
         {7, 0, 0},
         Physics::kNoLimit,
         kDefaultRaycastLayers,
         QueryTriggers::Ignore,
         "Near",
         5},
        {"triggers when asked",
         {0, 0, 0},
         {1, 0, 0},
         Physics::kNoLimit,
         kDefaultRaycastLayers,
         QueryTriggers::Collide,
         "Trigger",
         2.5f},
        {"every layer", {0, 0, 0}, {1, 0, 0}, Physics::kNoLimit, everything, QueryTriggers::Ignore, "Ignored", 1.9f},
        {"just short of the wall",
         {0, 0, 0},
         {1, 0, 0},
         4.99f,
         kDefaultRaycastLayers,
         QueryTriggers::Ignore,
         nullptr,
         0},
        {"exactly at the wall", {0, 0, 0}, {1, 0, 0}, 5, kDefaultRaycastLayers, QueryTriggers::Ignore, "Near", 5},
        {"mask without the near wall's layer",
         {0, 0, 0},
         {1, 0, 0},
         Physics::kNoLimit,
         LayerMask{1} << 9,
         QueryTriggers::Ignore,
         nullptr,
         0},
        {"pointing away", {0, 0, 0}, {-1, 0, 0}, Physics::kNoLimit, everything, QueryTriggers::Collide, nullptr, 0},
        {"starting inside the near wall hits the far one",
         {5.5f, 0, 0},
         {1, 0, 0},
         Physics::kNoLimit,
         kDefaultRaycastLayers,
         QueryTriggers::Ignore,
         "Far",
         4.5f},
        {"passing over the walls",
         {0, 2.5f, 0},
         {1, 0, 0},
         Physics::kNoLimit,
         everything,
         QueryTriggers::Collide,
         nullptr,
         0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, Physics::kNoLimit, everything, QueryTriggers::Collide, nullptr, 0},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = physics.Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.triggers);
        // An ASSERT, not an EXPECT: on a mismatch the test ends here, before the lines below read
        // a collider from a hit that was not found.
        ASSERT_EQ(found, c.hit != nullptr) << c.name;
        if (!found) continue;
        EXPECT_EQ(hit.collider->name(), c.hit) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
        // Holds only because each case with a hit travels along +X. For the same reason the normal
        // below is -1 in x: the face that is met looks back at the origin. A case in another
        // direction would need its own expected point and normal.
        EXPECT_NEAR(hit.point.x, c.origin.x + c.distance, 1e-4f) << c.name;
        EXPECT_NEAR(hit.normal.x, -1, 1e-4f) << c.name;
    }
}

TEST_F(Range, QueriesSeeTheWorldAsItIsNow) {
    // Moved, disabled or destroyed since the last step: a query must not lag behind.
    nearWall->transform.SetPosition({20, 0, 0});
    RaycastHit hit;
    // Mask and triggers are left at their defaults, which must pass over the ignored box at 1.9
    // and the trigger at 2.5; otherwise one of those would be reported instead of the far wall.
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "Far");
    farWall->GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    // The near wall now stands at x = 20, behind the far one, so it can be hit only once the far
    // wall's collider is off.
    EXPECT_EQ(hit.collider->name(), "Near");
    world.Destroy(nearWall);
    // No step lies between Destroy and this query, so a destroyed object has to drop out of the
    // answers at once. This call also uses the form without a RaycastHit.
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {1, 0, 0}));
    GameObject* fresh = MakeSphere(world, "Fresh", {8, 0, 0}, 1);
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, fresh->GetComponent<Collider>());
    // The sphere was made after earlier queries had already run. Its surface starts at 8 - 1 = 7.
    EXPECT_NEAR(hit.distance, 7, 1e-4f);
}

TEST(Raycast, RoundedAndTurnedShapes) {
    struct Case {
        const char* name;
        std::function<GameObject*(World&)> make;
        Vec3 origin, direction;
        float distance;
        // A zero vector means that the normal is not checked, as for the box met on an edge, where
        // two faces join.
        Vec3 normal;
    };
    const Case cases[] = {
        {"sphere, head on",
         [](World& w) {
             return MakeSphere(w, "S", {0, 0, 5}, 1);
         },
         {0, 0, 0},
         {0, 0, 1},
         4,
         {0, 0, -1}},
        {"sphere scaled by its largest factor",
         [](World& w) {
             GameObject* g = MakeSphere(w, "S", {0, 0, 5}, 1);
             // The factor 3 is on Y while the ray runs along Z, yet the radius grows to 3 in every
             // direction: the hit is at 5 - 3 = 2, not at 4.
             g->transform.SetLocalScale({1, 3, 1});
             return g;
         },
         {0, 0, 0},
         {0, 0, 1},
         2,
         {0, 0, -1}},
        {"capsule side",
         [](World& w) {
             GameObject* g = w.CreateObject("K");
             g->transform.SetPosition({0, 0, 5});
             auto* k = g->AddComponent<CapsuleCollider>();
             k->radius = 0.5f;
             // The height includes both round caps: with radius 0.5 the straight part runs from y
             // = -1.5 to 1.5. The ray at y = 1 therefore meets the side, at 5 - 0.5 = 4.5.
             k->height = 4;
             return g;
         },
         {0, 1, 0},
         {0, 0, 1},
         4.5f,
         {0, 0, -1}},
        {"capsule cap from above",
         [](World& w) {
             GameObject* g = w.CreateObject("K");
             auto* k = g->AddComponent<CapsuleCollider>();
             k->radius = 0.5f;
             // The top of the cap is at half the height, y = 2, so a ray from y = 10 travels 8.
             // Were the caps added on top of the height, it would be 7.5.
             k->height = 4;
             return g;
         },
         {0, 10, 0},
         {0, -1, 0},
         8,
         {0, 1, 0}},
        {"box turned 45 degrees meets the edge",
         [](World& w) {
             GameObject* g = MakeBox(w, "B", {0, 0, 5}, {2, 2, 2});
             // Half the diagonal of a 2 by 2 square is the square root of 2, and the turn points
             // one upright edge straight at the origin.
             g->transform.SetEulerAngles({0, 45, 0});
             return g;
         },
         {0, 0, 0},
         {0, 0, 1},
         5 - std::sqrt(2.0f),
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new world for each case, since the shapes stand in overlapping places and would block
        // each other's rays.
        World world;
        c.make(world);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Of(world).Raycast(c.origin, c.direction, hit)) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        if (c.normal.SqrLength() > 0) {
            // The dot product of two unit vectors is 1 only when they point the same way, so one
            // number compares the whole direction.
            EXPECT_NEAR(Vec3::Dot(hit.normal, c.normal), 1, 1e-3f) << c.name;
        }
    }
}

TEST(SphereQueries, OverlapAndCheck) {
    World world;
    Physics& physics = Physics::Of(world);
    MakeBox(world, "Rock", {3, 0, 0}, {1, 1, 1});
    MakeSphere(world, "Stone", {0, 0, 3}, 0.5f);
    MakeBox(world, "Zone", {-3, 0, 0}, {1, 1, 1}, true);
    GameObject* enemy = MakeSphere(world, "Enemy", {0, 0, -3}, 0.5f);
    // The masks below are looked up by the layer name "Enemy", which has to stand for layer 7. The
    // object's own name plays no part in them.
    enemy->layer = 7;
    MakeBox(world, "Turned", {5, 0, 5}, {1, 1, 6})->transform.SetEulerAngles({0, 45, 0});

    auto names = [](std::vector<Collider*> found) {
        std::vector<std::string> out;
        for (Collider* c : found)
            out.push_back(c->name());
        // Sorted so that the comparisons do not depend on the order in which the query returns its
        // colliders.
        std::sort(out.begin(), out.end());
        return out;
    };
    using N = std::vector<std::string>;
    // Rock, Stone, Zone and Enemy each come within 2.5 of the origin, so a radius of 2.6 touches
    // all four and 2.4 none. Unlike a raycast, an overlap query reports the trigger Zone unless
    // told to ignore it.
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 2.6f)), (N{"Enemy", "Rock", "Stone", "Zone"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 2.6f, kAllLayers, QueryTriggers::Ignore)),
              (N{"Enemy", "Rock", "Stone"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 2.6f, world.layers.GetMask({"Enemy"}))), N{"Enemy"});
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 2.6f, kAllLayers & ~world.layers.GetMask({"Enemy"}))),
              (N{"Rock", "Stone", "Zone"}));
    EXPECT_EQ(names(physics.OverlapSphere({0, 0, 0}, 2.4f)), N{});
    // The corner region of a box: inside its bounds but outside the box.
    EXPECT_EQ(names(physics.OverlapSphere({4.2f, 0, 1.2f}, 0.5f)), N{});
    // The small sphere lies wholly within the box and touches none of its faces; that still counts
    // as an overlap.
    EXPECT_EQ(names(physics.OverlapSphere({5, 0, 5}, 0.1f)), N{"Turned"});
    // Inside the turned box's bounds, beside its long side.
    EXPECT_EQ(names(physics.OverlapSphere({7.2f, 0, 2.8f}, 0.3f)), N{});
    // The turn lays the box's long side along the diagonal, with its end 3 from the centre. This
    // point is about 3.11 out along that line, a gap of 0.11, less than the radius. The point
    // before it is as far out but across the long side, a gap of about 2.6.
    EXPECT_EQ(names(physics.OverlapSphere({7.2f, 0, 7.2f}, 0.3f)), N{"Turned"});

    EXPECT_TRUE(physics.CheckSphere({2.6f, 0, 0}, 0.2f));
    // The sphere ends at 2.45, just short of the rock's face at 2.5.
    EXPECT_FALSE(physics.CheckSphere({2.4f, 0, 0}, 0.05f));
    EXPECT_FALSE(physics.CheckSphere({3, 0, 0}, 1, LayerMask{1} << 9));
    EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, -1));
}

TEST(ColliderBounds, WorldBoundsAndNearestPoint) {
    World world;
    GameObject* g = MakeBox(world, "B", {10, 0, 0}, {2, 2, 2});
    g->transform.SetLocalScale({2, 1, 1});
    auto* box = g->GetComponent<BoxCollider>();
    box->center = {0.5f, 0, 0};  // scaled too: one unit along world X
    // The centre moves to 10 + 0.5 * 2 = 11 and the half width is 1 * 2 = 2, so the box spans 9 to
    // 13 in x. Y is not scaled and stays at 1.
    Aabb b = box->bounds();
    EXPECT_NEAR(b.min.x, 9, 1e-5f);
    EXPECT_NEAR(b.max.x, 13, 1e-5f);
    EXPECT_NEAR(b.max.y, 1, 1e-5f);
    Vec3 p = box->ClosestPointOnBounds({0, 5, 0});
    EXPECT_NEAR(p.x, 9, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    // A point already inside the bounds comes back unchanged, hence the exact comparison.
    EXPECT_EQ(box->ClosestPointOnBounds({11, 0.5f, 0}), (Vec3{11, 0.5f, 0}));
}

// A query after a change sees it, whatever made it: a record that is brought up to
// date only when its own transform is set, or only on a physics step, misses these.
TEST(QueryFollows, EveryChangeToAColliderSinceTheLastQuery) {
    struct Case {
        const char* name;
        // Makes the collider under `holder` (on the +X axis, crossing y = 1.5).
        std::function<void(GameObject& holder)> make;
        // Has to take the collider out of the ray's answer, by moving or shrinking it away from y
        // = 1.5 or by making the default query skip it.
        std::function<void(GameObject& holder, GameObject& parent, GameObject& grand)> change;
    };
    auto box = [](GameObject& g) { g.AddComponent<BoxCollider>()->size = {1, 4, 4}; };
    auto capsule = [](GameObject& g) { g.AddComponent<CapsuleCollider>()->height = 4; };
    const Case cases[] = {
        {"the parent moves", box,
         [](GameObject&, GameObject& p, GameObject&) {
             p.transform.SetPosition({0, 10, 0});
         }},
        {"the grandparent moves", box,
         [](GameObject&, GameObject&, GameObject& g) {
             g.transform.SetPosition({0, 10, 0});
         }},
        {"the box's centre", box,
         [](GameObject& h, auto&, auto&) {
             h.GetComponent<BoxCollider>()->center = {0, 9, 0};
         }},
        {"the box's size", box,
         [](GameObject& h, auto&, auto&) {
             h.GetComponent<BoxCollider>()->size = {1, 0.5f, 0.5f};
         }},
        {"made a trigger", box, [](GameObject& h, auto&, auto&) { h.GetComponent<BoxCollider>()->isTrigger = true; }},
        {"put on the Ignore Raycast layer", box,
         [](GameObject& h, auto&, auto&) { h.layer = LayerTable::kIgnoreRaycast; }},
        {"the sphere's radius", [](GameObject& g) { g.AddComponent<SphereCollider>()->radius = 2; },
         [](GameObject& h, auto&, auto&) { h.GetComponent<SphereCollider>()->radius = 1; }},
        {"the capsule turned along X", capsule,
         [](GameObject& h, auto&, auto&) { h.GetComponent<CapsuleCollider>()->direction = CapsuleAxis::X; }},
        {"the controller's height", [](GameObject& g) { g.AddComponent<CharacterController>()->height = 4; },
         [](GameObject& h, auto&, auto&) { h.GetComponent<CharacterController>()->height = 1; }},
    };
    for (const Case& c : cases) {
        World world;
        Physics& physics = Physics::Of(world);
        GameObject* grand = world.CreateObject("Grand");
        GameObject* parent = world.CreateObject("Parent", &grand->transform);
        GameObject* holder = world.CreateObject("Holder", &parent->transform);
        // Set as a local position under two parents at the origin, so moving either of them
        // carries the collider along without its own transform being set.
        holder->transform.SetLocalPosition({5.5f, 0, 0});
        c.make(*holder);
        // The height 1.5 tells the shapes apart before and after: a sphere of radius 2 reaches it,
        // one of radius 1 does not.
        const Vec3 origin{0, 1.5f, 0};
        // This query does two jobs: it proves that the collider was in the way to begin with, and
        // it makes physics record the old state, which the change below then has to outdate.
        ASSERT_TRUE(physics.Raycast(origin, {1, 0, 0})) << c.name;
        c.change(*holder, *parent, *grand);
        EXPECT_FALSE(physics.Raycast(origin, {1, 0, 0})) << c.name;
    }
}

// A sync looks only at the colliders whose transform told of a change (or that
// were destroyed) since the last one, and a query still finds each where it now
// is; a written shape field, layer or flag makes the next sync look at them all.
TEST(QueryFollows, ASyncLooksOnlyAtWhatChanged) {
    // The mover (a sphere at the origin, under a parent that carries a box of its
    // own) and five boxes that stand still: seven colliders.
    constexpr size_t kAll = 7;
    // Marks the case in which the mover no longer exists. It is also a real place far from every
    // collider, so the query made there still causes a sync but finds nothing.
    const Vec3 gone{0, -100, 0};
    struct Case {
        const char* name;
        std::function<void(World&, GameObject& mover, GameObject& parent)> change;
        Vec3 foundAt;   // where the mover's sphere is then (`gone`: nowhere)
        size_t looked;  // colliders the next query looks at
    };
    const Case cases[] = {
        {"it moves",
         [](World&, GameObject& m, GameObject&) {
             m.transform.SetPosition({0, 0, 50});
         },
         {0, 0, 50},
         1},
        {"its parent moves (with its own box)",
         [](World&, GameObject&, GameObject& p) {
             // Two colliders are looked at: the parent's own box and the sphere, whose world
             // position follows the parent.
             p.transform.SetPosition({0, 0, 40});
         },
         {0, 0, 40},
         2},
        // Read by someone else between the change and the query: it was told at the change.
        {"it moves and is read before the query",
         [](World&, GameObject& m, GameObject&) {
             m.transform.SetPosition({0, 0, 50});
             (void)m.transform.localToWorld();
         },
         {0, 0, 50},
         1},
        {"it moves, is read, and moves again",
         [](World&, GameObject& m, GameObject&) {
             m.transform.SetPosition({0, 0, 50});
             (void)m.transform.position();
             // A second move before the query must not count the collider twice.
             m.transform.SetPosition({0, 0, 60});
         },
         {0, 0, 60},
         1},
        {"it is destroyed", [](World& w, GameObject& m, GameObject&) { w.Destroy(&m); }, gone, 1},
        {"nothing changes", [](World&, GameObject&, GameObject&) {}, {0, 0, 0}, 0},
        {"its radius is written",
         [](World&, GameObject& m, GameObject&) { m.GetComponent<SphereCollider>()->radius = 2; },
         {0, 0, 0},
         kAll},
        {"another object's layer is written", [](World&, GameObject&, GameObject& p) { p.layer = 3; }, {0, 0, 0}, kAll},
    };
    for (const Case& c : cases) {
        World world;
        Physics& physics = Physics::Of(world);
        GameObject* parent = world.CreateObject("Parent");
        // Raised to y = 20 so that the parent's box never meets the query spheres, which are meant
        // to find the mover alone.
        parent->AddComponent<BoxCollider>()->center = {0, 20, 0};
        GameObject* mover = world.CreateObject("Mover", &parent->transform);
        mover->AddComponent<SphereCollider>()->radius = 1;
        for (int i = 1; i <= 5; ++i)
            MakeBox(world, "Still", {10.0f * i, 0, 0}, {1, 1, 1});
        // Takes up the seven new colliders before counting begins; otherwise they would be added
        // to the count of the change.
        physics.SyncTransforms();
        const size_t before = physics.syncChecks();
        c.change(world, *mover, *parent);
        const std::vector<Collider*> found = physics.OverlapSphere(c.foundAt, 0.5f);
        // The counter only adds up, so the work of one query is a difference. It is read right
        // after the first query, before the checks below make more of them.
        const size_t looked = physics.syncChecks() - before;
        EXPECT_EQ(looked, c.looked) << c.name;
        if (c.foundAt == gone) {
            EXPECT_FALSE(physics.CheckSphere({0, 0, 0}, 0.5f)) << c.name;
        } else {
            ASSERT_EQ(found.size(), 1u) << c.name;
            EXPECT_EQ(&found[0]->gameObject(), mover) << c.name;
        }
        // Whatever it was, the query after the first looks at nothing.
        (void)physics.OverlapSphere({0, 0, 0}, 0.5f);
        // Still compared with the count from before the change: equality means that the later
        // queries added nothing.
        EXPECT_EQ(physics.syncChecks() - before, looked) << c.name;
    }
}

// A crowd of colliders on three busy layers and a sparse one: a sphere query
// tests a sparse layer's few colliders directly rather than walking every cell a
// wide sphere reaches, and a short ray takes the grid's colliders around it; the
// answers are those of testing every collider, whichever way they were found.
TEST(SphereQueries, AnswersDoNotDependOnHowCollidersAreFound) {
    World world;
    Physics& physics = Physics::Of(world);
    // A fixed seed repeats the same draws on each run, so a failing query number can be
    // reproduced. Adding or removing a draw shifts everything after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Collider*> all;
    for (int i = 0; i < 300; ++i) {
        const Vec3 at{100 * unit(rng) - 50, 4 * unit(rng), 100 * unit(rng) - 50};
        GameObject* go = i % 3 == 0 ? MakeSphere(world, "S", at, 0.2f + unit(rng))
                                    : MakeBox(world, "B", at, {0.3f + unit(rng), 0.5f, 0.3f + unit(rng)});
        // Layer 5 gets i = 0, 60, 120, 180 and 240. The rest are spread over layers 0, 1 and 2 by
        // the remainder of i by 3.
        go->layer = i % 60 == 0 ? 5 : i % 3;  // layer 5: five colliders
        all.push_back(go->GetComponent<Collider>());
    }
    MakeBox(world, "Ground", {0, -0.5f, 0}, {200, 1, 200});  // wider than any cell
    all.push_back(world.Find("Ground")->GetComponent<Collider>());
    // These are bits, not layer numbers: 2u selects layer 1 and 1u selects layer 0.
    const LayerMask masks[] = {LayerMask{1} << 5, (LayerMask{1} << 5) | 2u, kAllLayers, 1u};
    int met = 0;
    for (int q = 0; q < 40; ++q) {
        const Vec3 center{100 * unit(rng) - 50, 2, 100 * unit(rng) - 50};
        // Shares q % 4 with the mask, so the wide radius of 45 goes with the sparse layer 5 alone.
        // The other queries have radii from 0.5 to 6.5.
        const float radius = q % 4 == 0 ? 45.0f : 0.5f + 6 * unit(rng);
        const LayerMask mask = masks[q % 4];
        std::vector<Collider*> found = physics.OverlapSphere(center, radius, mask);
        std::vector<Collider*> expected;
        WorldShape sphere;
        sphere.kind = ShapeKind::Sphere;
        // Both ends of the shape's segment lie on the centre, leaving a plain sphere.
        sphere.p0 = sphere.p1 = sphere.center = center;
        sphere.radius = radius;
        sphere.bounds = {center - Vec3{radius, radius, radius}, center + Vec3{radius, radius, radius}};
        // The reference answer: each collider is tested with no search structure in between. It
        // relies on ShapesOverlap, so this test checks which colliders get considered, not the
        // overlap math.
        for (Collider* c : all)
            if (((mask >> c->gameObject().layer) & 1u) && ShapesOverlap(sphere, c->worldShape())) expected.push_back(c);
        // Sorted by address just to compare the two lists as sets.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << "query " << q;
        met += static_cast<int>(found.size());

        // The ground under the centre, or the first thing above it, 5 units down.
        RaycastHit near, far;
        // Starts at y = 5, so a ray 5 long ends exactly on the ground's top at y = 0. The limit
        // has to count as a hit, which is why the comparison below uses <=.
        const Vec3 from = center + Vec3{0, 3, 0};
        const bool shortHit = physics.Raycast(from, {0, -1, 0}, near, 5, mask);
        const bool longHit = physics.Raycast(from, {0, -1, 0}, far, Physics::kNoLimit, mask);
        ASSERT_EQ(shortHit, longHit && far.distance <= 5) << "ray " << q;
        if (shortHit) {
            EXPECT_EQ(near.collider, far.collider) << "ray " << q;
            // Compared exactly, without a tolerance: the length limit may change how the collider
            // is found but not the distance worked out for it.
            EXPECT_EQ(near.distance, far.distance) << "ray " << q;
        }
    }
    // Without this the test could pass by comparing empty lists with empty lists.
    EXPECT_GT(met, 40);  // the spheres really meet colliders
}

}  // namespace
}  // namespace physics_test
