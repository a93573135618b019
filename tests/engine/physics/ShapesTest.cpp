/*
 * Checks the shape maths on its own, with no world or colliders. Local shapes are turned into
 * world shapes by MakeWorldShape, and the results go to the overlap and penetration tests or have
 * their fields read directly. Expected values are worked out by hand from simple placements, many
 * of them just on either side of contact.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Shapes.h"

namespace {

using namespace eng;

// Size is the full edge length, so {2, 2, 2} reaches 1 from the centre. Scale is fixed at one
// here; the scale test builds its own matrices.
WorldShape Box(Vec3 center, Vec3 size, Vec3 euler = {}) {
    LocalShape l;
    l.kind = ShapeKind::Box;
    l.size = size;
    return MakeWorldShape(l, Mat4::TRS(center, Quat::Euler(euler), Vec3::One()));
}

WorldShape Sphere(Vec3 center, float radius) {
    LocalShape l;
    l.kind = ShapeKind::Sphere;
    l.radius = radius;
    return MakeWorldShape(l, Mat4::TRS(center, Quat::Identity(), Vec3::One()));
}

// Stands along Y unless turned. Height includes the caps: radius 0.5 and height 4 leave a segment
// from -1.5 to 1.5.
WorldShape Capsule(Vec3 center, float radius, float height, Vec3 euler = {}) {
    LocalShape l;
    l.kind = ShapeKind::Capsule;
    l.radius = radius;
    l.height = height;
    return MakeWorldShape(l, Mat4::TRS(center, Quat::Euler(euler), Vec3::One()));
}

// Apart from the axis-aligned boxes, each case is placed so that its bounds
// overlap, which leaves the exact test to decide.
TEST(ShapeOverlap, ExactTestsBeyondTheBounds) {
    // Half the diagonal of a 2 by 2 face, which is how far a box turned by 45 degrees reaches
    // along x.
    const float r2 = std::sqrt(2.0f);
    struct Case {
        const char* name;
        WorldShape a, b;
        bool overlap;
    };
    // Touching counts as overlap. Near the box corner at (1, 1, 1), a sphere centre at 1.6 is 0.6
    // * 1.732 = 1.04 away, beyond its radius of 1, while one at 1.5 is 0.87 away. The lying
    // capsules work alike against an edge: 0.4 * 1.414 = 0.57 clears the radius of 0.5 and 0.3 *
    // 1.414 = 0.42 does not.
    const Case cases[] = {
        {"boxes side by side, touching", Box({0, 0, 0}, {2, 2, 2}), Box({2, 0, 0}, {2, 2, 2}), true},
        {"boxes apart", Box({0, 0, 0}, {2, 2, 2}), Box({2.01f, 0, 0}, {2, 2, 2}), false},
        {"turned box whose corner reaches in", Box({0, 0, 0}, {2, 2, 2}),
         Box({1 + r2 - 0.05f, 0, 0}, {2, 2, 2}, {0, 45, 0}), true},
        {"turned box whose corner stops short", Box({0, 0, 0}, {2, 2, 2}),
         Box({1 + r2 + 0.05f, 0, 0}, {2, 2, 2}, {0, 45, 0}), false},
        {"sphere off a box corner", Box({0, 0, 0}, {2, 2, 2}), Sphere({1.6f, 1.6f, 1.6f}, 1), false},
        {"sphere on a box corner", Box({0, 0, 0}, {2, 2, 2}), Sphere({1.5f, 1.5f, 1.5f}, 1), true},
        {"sphere inside a box", Box({0, 0, 0}, {4, 4, 4}), Sphere({0.5f, 0, 0}, 0.1f), true},
        {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({0, 1.5f, 0}, 0.5f), true},
        {"spheres apart diagonally", Sphere({0, 0, 0}, 1), Sphere({1.2f, 1.2f, 0}, 0.6f), false},
        {"capsule side against a sphere", Capsule({0, 0, 0}, 0.5f, 4), Sphere({0.9f, 1.4f, 0}, 0.5f), true},
        {"sphere past the capsule's cap", Capsule({0, 0, 0}, 0.5f, 4), Sphere({0.6f, 2.3f, 0}, 0.3f), false},
        {"parallel capsules apart", Capsule({0, 0, 0}, 0.5f, 4), Capsule({1.01f, 1, 0}, 0.5f, 4), false},
        {"crossing capsules", Capsule({0, 0, 0}, 0.5f, 4), Capsule({0, 0, 0.9f}, 0.5f, 4, {0, 0, 90}), true},
        {"lying capsule beside a box edge", Box({0, 0, 0}, {2, 2, 2}), Capsule({1.4f, 1.4f, 0}, 0.5f, 4, {90, 0, 0}),
         false},
        {"lying capsule over a box edge", Box({0, 0, 0}, {2, 2, 2}), Capsule({1.3f, 1.3f, 0}, 0.5f, 4, {90, 0, 0}),
         true},
        {"capsule through a box, ends outside", Box({0, 0, 0}, {1, 1, 1}), Capsule({0, 0, 0}, 0.1f, 10), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on which shape comes first, also for pairs of different
        // kinds.
        EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << c.name << " (swapped)";
    }
}

TEST(ShapeScale, ScaleReachesEveryShape) {
    LocalShape box;
    box.size = {2, 2, 2};
    box.center = {1, 0, 0};
    WorldShape b = MakeWorldShape(box, Mat4::TRS({0, 0, 0}, Quat::Identity(), {3, 1, 1}));
    // Scale applies to the offset as well as the size: the centre moves to 1 * 3 = 3 and the half
    // width grows to 3, so the far side is at 6.
    EXPECT_NEAR(b.center.x, 3, 1e-5f);
    EXPECT_NEAR(b.bounds.max.x, 6, 1e-5f);
    EXPECT_NEAR(b.bounds.max.y, 1, 1e-5f);

    LocalShape capsule;
    capsule.kind = ShapeKind::Capsule;
    capsule.radius = 0.5f;
    capsule.height = 2;
    // Twice as tall and three times as wide: radius 1.5, height 4 leaves a segment of 1.
    WorldShape k = MakeWorldShape(capsule, Mat4::TRS({0, 0, 0}, Quat::Identity(), {3, 2, 1}));
    // The radius takes the larger of the two scales across the axis, here 3 rather than 1. The
    // segment is what the caps leave of the height: 4 - 2 * 1.5 = 1.
    EXPECT_NEAR(k.radius, 1.5f, 1e-5f);
    EXPECT_NEAR((k.p1 - k.p0).Length(), 1, 1e-5f);
    // Negative scale mirrors; sizes stay positive.
    WorldShape m = MakeWorldShape(box, Mat4::TRS({0, 0, 0}, Quat::Identity(), {-1, 1, 1}));
    // The centre flips to x = -1 and the half width stays 1, so min is still below max.
    EXPECT_NEAR(m.bounds.min.x, -2, 1e-5f);
    EXPECT_NEAR(m.bounds.max.x, 0, 1e-5f);
}

TEST(ShapePenetration, DepthAndWayOut) {
    struct Case {
        const char* name;
        Vec3 a, b;
        float r;
        WorldShape other;
        bool touches;
        Vec3 normal;
        float depth;
    };
    // Depth is the radius minus the gap between segment and surface: for the wall, 0.5 - (1 - 0.8)
    // = 0.3. With the segment inside the box the distance to the face is added instead, taken from
    // the segment's middle at y = 0.85: 0.15 + 0.1 = 0.25.
    const Case cases[] = {
        {"capsule sunk into a wall",
         {0.8f, 0, 0},
         {0.8f, 2, 0},
         0.5f,
         Box({2, 1, 0}, {2, 4, 4}),
         true,
         {-1, 0, 0},
         0.3f},
        {"capsule standing on the ground",
         {0, 0.4f, 0},
         {0, 2, 0},
         0.5f,
         Box({0, -1, 0}, {10, 2, 10}),
         true,
         {0, 1, 0},
         0.1f},
        {"segment inside a box leaves by the nearest face",
         {0, 0.8f, 0},
         {0, 0.9f, 0},
         0.1f,
         Box({0, 0, 0}, {4, 2, 4}),
         true,
         {0, 1, 0},
         0.25f},
        {"capsule beside a sphere", {0, 0, 0}, {0, 2, 0}, 0.5f, Sphere({0.8f, 1, 0}, 0.5f), true, {-1, 0, 0}, 0.2f},
        {"clear of a wall", {0, 0, 0}, {0, 2, 0}, 0.5f, Box({2, 1, 0}, {2, 4, 4}), false, {}, 0},
    };
    for (const Case& c : cases) {
        Vec3 normal;
        float depth = 0;
        ASSERT_EQ(RoundedPenetration(c.a, c.b, c.r, c.other, normal, depth), c.touches) << c.name;
        // Without contact there is no normal or depth to compare.
        if (!c.touches) continue;
        // The normal points from the other shape towards the segment, the way the capsule has to
        // move to get out.
        EXPECT_NEAR((normal - c.normal).Length(), 0, 1e-3f) << c.name;
        EXPECT_NEAR(depth, c.depth, 1e-3f) << c.name;
    }
}

}  // namespace
