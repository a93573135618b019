#pragma once
// World-space collision shapes and the geometric tests between them. A sphere is a
// capsule whose segment has shrunk to a point, so every test has two cases only:
// rounded segment or oriented box.

#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

struct Aabb {
    Vec3 min, max;
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
    Vec3 ClosestPoint(Vec3 p) const { return Vec3::Min(Vec3::Max(p, min), max); }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// What a collider component describes, in its object's local frame. Kept as a value
// so that a change to any authored field can be noticed by comparison.
struct LocalShape {
    ShapeKind kind = ShapeKind::Box;
    int axis = 1;  // capsule: 0 X, 1 Y, 2 Z
    Vec3 center{};
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2;
    bool operator==(const LocalShape&) const = default;
};

struct WorldShape {
    ShapeKind kind = ShapeKind::Box;
    // The box's axes are the world axes, so its bounds are the box itself.
    bool axisAligned = false;
    // Box.
    Vec3 center{};
    Vec3 axes[3] = {Vec3::Right(), Vec3::Up(), Vec3::Forward()};
    Vec3 half{};
    // Sphere and capsule: the points within `radius` of the segment p0-p1.
    Vec3 p0{}, p1{};
    float radius = 0;
    Aabb bounds;

    bool rounded() const { return kind != ShapeKind::Box; }
};

WorldShape MakeWorldShape(const LocalShape& local, const Mat4& localToWorld);

bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
bool ShapeContains(const WorldShape& s, Vec3 point);
// The point of the shape (surface or inside) nearest to `point`.
Vec3 ShapeClosestPoint(const WorldShape& s, Vec3 point);

// First crossing of a ray (unit `dir`) with the shape's surface within maxDistance.
// A ray that starts inside the shape does not hit it.
bool RayShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal);

// How far the rounded segment (a, b, r) sinks into `other`, and the direction
// (unit, away from `other`) that takes it out. False when they do not touch.
bool RoundedPenetration(Vec3 a, Vec3 b, float r, const WorldShape& other, Vec3& normal, float& depth);

// Closest points between segments p1-q1 and p2-q2.
void ClosestSegmentPoints(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2);
Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p);

}  // namespace eng
