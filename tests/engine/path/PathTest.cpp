#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/path/Path.h"
#include "engine/path/RegisterPath.h"
#include "engine/scene/ComponentRegistry.h"

using namespace eng;

namespace {

// A path whose control points are children of its object, at the given places.
struct Route {
    World world;
    GameObject* root = world.CreateObject("Route");
    Path* path = root->AddComponent<Path>();
    std::vector<GameObject*> points;
    Route(PathType type, std::vector<Vec3> at) {
        path->type = type;
        for (Vec3 p : at) {
            points.push_back(world.CreateObject("P" + std::to_string(points.size()), &root->transform));
            points.back()->transform.SetPosition(p);
        }
    }
};

void ExpectNear(Vec3 got, Vec3 want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Forward (+Z) of a rotation.
Vec3 Facing(Quat q) { return q * Vec3::Forward(); }

}  // namespace

TEST(Path, PolylinePointsAndFacingAlongAStraightAndAnLShapedRoute) {
    struct Probe {
        float distance;
        Vec3 point;
        Vec3 facing;
    };
    struct Case {
        const char* name;
        std::vector<Vec3> points;
        float length;
        std::vector<Probe> probes;
    } cases[] = {
        {"straight",
         {{0, 0, 0}, {0, 0, 10}},
         10,
         {{0, {0, 0, 0}, {0, 0, 1}},
          {5, {0, 0, 5}, {0, 0, 1}},
          {10, {0, 0, 10}, {0, 0, 1}},
          {14, {0, 0, 10}, {0, 0, 1}},  // past the end: held there, still facing on
          {-3, {0, 0, 0}, {0, 0, 1}}}},
        {"L-shaped",
         {{0, 0, 0}, {0, 0, 10}, {5, 0, 10}},
         15,
         {{0, {0, 0, 0}, {0, 0, 1}},
          {9.5f, {0, 0, 9.5f}, {0, 0, 1}},
          {10.5f, {0.5f, 0, 10}, {1, 0, 0}},
          {15, {5, 0, 10}, {1, 0, 0}},
          {20, {5, 0, 10}, {1, 0, 0}}}},
        {"uphill then level, repeated corner",
         {{0, 0, 0}, {3, 4, 0}, {3, 4, 0}, {3, 4, 2}},
         7,
         {{2.5f, {1.5f, 2, 0}, {0.6f, 0.8f, 0}}, {6, {3, 4, 1}, {0, 0, 1}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Route r(PathType::Polyline, c.points);
        EXPECT_NEAR(r.path->Length(), c.length, 1e-4f);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE("at " + std::to_string(p.distance));
            ExpectNear(r.path->PointAt(p.distance), p.point);
            ExpectNear(Facing(r.path->RotationAt(p.distance)), p.facing);
            ExpectNear(r.path->DirectionAt(p.distance), p.facing);
        }
    }
}

TEST(Path, RotationKeepsUpAsUpAsTheSlopeAllows) {
    Route r(PathType::Polyline, {{0, 0, 0}, {10, 0, 0}});
    Quat q = r.path->RotationAt(3);
    ExpectNear(q * Vec3::Up(), {0, 1, 0});
    ExpectNear(q * Vec3::Right(), {0, 0, -1});  // left-handed: facing +X, right is -Z
}

TEST(Path, CatmullRomPassesThroughEveryPointAndRoundsTheCorner) {
    Route r(PathType::CatmullRom, {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    float length = r.path->Length();
    // Through the corner it cannot be shorter than the legs; it bulges a little past it.
    EXPECT_GT(length, 20);
    EXPECT_LT(length, 21);
    ExpectNear(r.path->PointAt(0), {0, 0, 0});
    ExpectNear(r.path->PointAt(length), {10, 0, 10});
    // The corner point is on the curve, and there the curve turns half way.
    float corner = r.path->NearestDistance({0, 0, 10});
    ExpectNear(r.path->PointAt(corner), {0, 0, 10}, 1e-3f);
    Vec3 turning = r.path->DirectionAt(corner);
    EXPECT_NEAR(turning.x, turning.z, 0.02f);
    EXPECT_GT(turning.x, 0.6f);
    // Straight ends: the start heads along the first leg, the end along the last.
    ExpectNear(r.path->DirectionAt(0), {0, 0, 1}, 0.05f);
    ExpectNear(r.path->DirectionAt(length + 1), {1, 0, 0}, 0.05f);
    // A straight run of evenly spaced points stays a straight line of the same length.
    Route line(PathType::CatmullRom, {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}});
    EXPECT_NEAR(line.path->Length(), 15, 1e-3f);
    ExpectNear(line.path->PointAt(7.5f), {0, 0, 7.5f}, 1e-3f);
}

TEST(Path, NearestDistanceOfPointsBesideOnAndPastTheRoute) {
    Route r(PathType::Polyline, {{0, 0, 0}, {0, 0, 10}, {5, 0, 10}});
    struct Case {
        Vec3 point;
        float along;
    } cases[] = {
        {{-2, 0, 4}, 4},     // beside the first leg
        {{0, 0, 0}, 0},      // the start
        {{0, 0, -7}, 0},     // before the start
        {{3, 5, 12}, 13},    // above and beyond the second leg
        {{9, 0, 10}, 15},    // past the end
        {{1, 0, 9.5f}, 11},  // inside the corner: nearer the second leg (0.5) than the first (1)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(r.path->NearestDistance(c.point), c.along, 1e-4f)
            << c.point.x << "," << c.point.y << "," << c.point.z;
}

TEST(Path, TheTableIsRebuiltWhenAPointOrItsParentMovesOrThePointsChange) {
    Route r(PathType::Polyline, {{0, 0, 0}, {0, 0, 10}});
    EXPECT_NEAR(r.path->Length(), 10, 1e-4f);
    r.points[1]->transform.SetPosition({0, 0, 20});
    EXPECT_NEAR(r.path->Length(), 20, 1e-4f);
    ExpectNear(r.path->PointAt(15), {0, 0, 15});
    // Moving the route's own object moves its children: same length, new place.
    r.root->transform.SetPosition({3, 0, 0});
    EXPECT_NEAR(r.path->Length(), 20, 1e-4f);
    ExpectNear(r.path->PointAt(0), {3, 0, 0});
    // A child added or destroyed changes the route.
    GameObject* extra = r.world.CreateObject("P2", &r.root->transform);
    extra->transform.SetPosition({3, 0, 30});
    EXPECT_NEAR(r.path->Length(), 30, 1e-4f);
    r.world.Destroy(extra);
    r.world.Step(0.02f);
    EXPECT_NEAR(r.path->Length(), 20, 1e-4f);
    // Listed points replace the children; switching the kind rebuilds.
    r.path->points = {r.points[1], r.points[0]};
    ExpectNear(r.path->PointAt(0), {3, 0, 20});
    r.path->type = PathType::CatmullRom;
    EXPECT_NEAR(r.path->Length(), 20, 1e-3f);
}

TEST(Path, MissingOrTooFewPointsAreToldOnceAndGiveAStillRoute) {
    ScopedLogCapture log;
    World world;
    GameObject* go = world.CreateObject("Route");
    go->transform.SetPosition({1, 2, 3});
    auto* path = go->AddComponent<Path>();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(path->Length(), 0);
        ExpectNear(path->PointAt(4), {1, 2, 3});
        ExpectNear(path->DirectionAt(4), {0, 0, 1});
        EXPECT_EQ(path->NearestDistance({5, 5, 5}), 0);
    }
    EXPECT_EQ(log.sink.Count("Path Route: needs two distinct points or more, has 0"), 1);

    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    b->transform.SetPosition({0, 0, 8});
    path->points = {a, b, nullptr};
    EXPECT_NEAR(path->Length(), 8, 1e-4f);
    EXPECT_EQ(log.sink.Count("Path Route: point 2 of 'points' missing"), 1);
    world.Destroy(b);
    world.Step(0.02f);
    ExpectNear(path->PointAt(1), {0, 0, 0});
    EXPECT_EQ(log.sink.Count("Path Route: points 1, 2 of 'points' missing; needs two distinct points or more, has 1"),
              1);
}

TEST(RegisterPath, APathAuthoredAsDataNamesItsPointsAndKind) {
    ComponentRegistry reg;
    RegisterPathComponents(reg);
    World world;
    world.CreateObject("Start");
    world.CreateObject("End")->transform.SetPosition({6, 0, 8});
    GameObject* go = world.CreateObject("EnemyRoute");
    std::string error;
    Component* c = reg.AddComponent(*go, "Path", error);
    ASSERT_NE(c, nullptr) << error;
    ASSERT_TRUE(reg.WriteField(*c, "points", Json::parse(R"(["Start", "End"])"), error)) << error;
    ASSERT_TRUE(reg.WriteField(*c, "type", "Polyline", error)) << error;
    EXPECT_NEAR(static_cast<Path*>(c)->Length(), 10, 1e-4f);
    EXPECT_FALSE(reg.WriteField(*c, "type", "Bezier", error));
    EXPECT_EQ(reg.ReadField(*c, "type"), "Polyline");
}
