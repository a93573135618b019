/*
 * Turns a collider's local shape and matrix into a world-space shape, then answers overlap,
 * containment, closest-point, ray and penetration questions about such shapes. MakeWorldShape
 * comes first, as the other shape tests read the centre, unit axes, half sizes, radius, segment
 * ends and bounds it fills in. Spheres and capsules are treated alike, as a segment p0 to p1 with
 * a radius, a sphere's segment having no length. Tests against a box carry points into its own
 * axes, where it is centred on the origin and each coordinate can be clamped or clipped alone. No
 * function keeps state between calls.
 */
#include "engine/physics/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace eng {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Dot products with the axes stand in for an inverse rotation, which holds while the axes are
// perpendicular unit vectors. Scale is not undone here, because it already sits in `half`, so
// local distances equal world distances.
Vec3 ToBox(const WorldShape& b, Vec3 p) {
    Vec3 d = p - b.center;
    return {Vec3::Dot(d, b.axes[0]), Vec3::Dot(d, b.axes[1]), Vec3::Dot(d, b.axes[2])};
}

Vec3 FromBox(const WorldShape& b, Vec3 l) { return b.center + b.axes[0] * l.x + b.axes[1] * l.y + b.axes[2] * l.z; }

Vec3 ClampToBox(const WorldShape& b, Vec3 l) {
    return {Clamp(l.x, -b.half.x, b.half.x), Clamp(l.y, -b.half.y, b.half.y), Clamp(l.z, -b.half.z, b.half.z)};
}

// Zero for a point inside or on the box, since clamping then leaves it unchanged.
float SqDistToBoxLocal(const WorldShape& b, Vec3 l) { return (l - ClampToBox(b, l)).SqrLength(); }

// The part [t0, t1] of the local segment la + t (lb - la), t in [0, 1], inside the box.
bool ClipSegmentToBox(const WorldShape& b, Vec3 la, Vec3 lb, float& t0, float& t1) {
    Vec3 d = lb - la;
    t0 = 0;
    t1 = 1;
    for (int i = 0; i < 3; ++i) {
        float h = b.half[i];
        // A segment that hardly moves along this axis would divide by almost zero below. It is
        // either between the two faces for its whole length, and the axis sets no limit, or
        // outside them for good.
        if (std::fabs(d[i]) < 1e-12f) {
            if (la[i] < -h || la[i] > h) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float a = (-h - la[i]) * inv;
        float c = (h - la[i]) * inv;
        // A segment running towards the negative side meets the +h face first, so the two are put
        // in entry, exit order. With h = 1, la = -3 and lb = 1, inv is 0.25 and the axis gives
        // [0.5, 1].
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        // The stretches inside each pair of faces have nothing in common, so the segment misses
        // the box even if it crosses every pair somewhere.
        if (t0 > t1) return false;
    }
    return true;
}

// The parameter of the segment point nearest to the box. The squared distance from
// a moving point to a convex set is convex in the parameter, so a golden-section
// search finds the minimum.
float NearestSegmentParamToBox(const WorldShape& b, Vec3 la, Vec3 lb) {
    constexpr float kGolden = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = SqDistToBoxLocal(b, Vec3::Lerp(la, lb, x1)), f2 = SqDistToBoxLocal(b, Vec3::Lerp(la, lb, x2));
    // Each round keeps about 0.618 of the interval and reuses one of the two samples, so it costs
    // a single new distance. Reaching 1e-6 from a length of 1 takes about 29 rounds; 48 is only an
    // upper bound.
    for (int i = 0; i < 48 && hi - lo > 1e-6f; ++i) {
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = SqDistToBoxLocal(b, Vec3::Lerp(la, lb, x1));
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = SqDistToBoxLocal(b, Vec3::Lerp(la, lb, x2));
        }
    }
    float best = (lo + hi) * 0.5f;
    // The ends are candidates too: the search narrows to an interior point only.
    float fb = SqDistToBoxLocal(b, Vec3::Lerp(la, lb, best));
    if (SqDistToBoxLocal(b, la) <= fb) {
        best = 0;
        fb = SqDistToBoxLocal(b, la);
    }
    if (SqDistToBoxLocal(b, lb) < fb) best = 1;
    return best;
}

float SqDistSegmentBox(const WorldShape& b, Vec3 a, Vec3 c) {
    Vec3 la = ToBox(b, a), lc = ToBox(b, c);
    float t0, t1;
    // The search is needed only when the segment stays outside; any part inside means distance
    // zero.
    if (ClipSegmentToBox(b, la, lc, t0, t1)) return 0;
    return SqDistToBoxLocal(b, Vec3::Lerp(la, lc, NearestSegmentParamToBox(b, la, lc)));
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    if (a.axisAligned && b.axisAligned) return a.bounds.Overlaps(b.bounds);
    // Separating axes: three faces of each box and the nine edge cross products.
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Vec3::Dot(a.axes[i], b.axes[j]);
            // The small addition widens the projected radii. When two edges are nearly parallel
            // their cross product is almost zero, and rounding alone could otherwise make that
            // axis appear to separate boxes that overlap.
            absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
        }
    Vec3 tw = b.center - a.center;
    float t[3] = {Vec3::Dot(tw, a.axes[0]), Vec3::Dot(tw, a.axes[1]), Vec3::Dot(tw, a.axes[2])};
    const Vec3& ea = a.half;
    const Vec3& eb = b.half;
    for (int i = 0; i < 3; ++i) {
        float ra = ea[i], rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j], rb = eb[j];
        // The centre offset is held in a's axes, so it is projected on b's axis j through column j
        // of r.
        if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // The cross product axes are not normalized. Both radii and the distance carry the
            // same factor, so the comparison still holds.
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

// Smallest t >= 0 where origin + t dir meets the sphere; the origin is outside.
bool RaySphere(Vec3 c, float radius, Vec3 o, Vec3 d, float& t) {
    Vec3 m = o - c;
    float b = Vec3::Dot(m, d);
    float cc = m.SqrLength() - radius * radius;
    // Outside the sphere and heading away from its centre, so any crossing lies behind the origin.
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(disc));
    return true;
}

}  // namespace

Vec3 ClosestPointOnSegment(Vec3 a, Vec3 b, Vec3 p) {
    Vec3 ab = b - a;
    float l2 = ab.SqrLength();
    // A segment of almost no length counts as the point a, which also avoids dividing by zero. A
    // sphere's p0 and p1 take this path.
    if (l2 < 1e-12f) return a;
    return a + ab * Clamp01(Vec3::Dot(p - a, ab) / l2);
}

// Solves for the nearest points of the two infinite lines, then clamps: s first, t from s, and s
// again if t had to be clamped. Either segment, or both, may be a single point.
void ClosestSegmentPoints(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, Vec3& c1, Vec3& c2) {
    Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = d1.SqrLength(), e = d2.SqrLength(), f = Vec3::Dot(d2, r);
    float s = 0, t = 0;
    constexpr float kTiny = 1e-12f;
    if (a <= kTiny && e <= kTiny) {
        c1 = p1;
        c2 = p2;
        return;
    }
    if (a <= kTiny) {
        t = Clamp01(f / e);
    } else {
        float c = Vec3::Dot(d1, r);
        if (e <= kTiny) {
            s = Clamp01(-c / a);
        } else {
            float b = Vec3::Dot(d1, d2);
            float denom = a * e - b * b;
            // Parallel segments have no unique nearest pair, so s starts at 0 and the clamping of
            // t corrects it. For (0,0,0)-(2,0,0) and (3,1,0)-(5,1,0), t comes out as -1.5 and is
            // clamped to 0, then s = 6/4 is clamped to 1, giving the ends (2,0,0) and (3,1,0).
            s = denom > kTiny ? Clamp01((b * f - c * e) / denom) : 0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = Clamp01((b - c) / a);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

WorldShape MakeWorldShape(const LocalShape& local, const Mat4& m) {
    WorldShape s;
    s.kind = local.kind;
    // What MultiplyVector gives for the three unit axes, term for term (a zero
    // times an infinite entry is NaN there too), without three calls.
    Vec3 cols[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 v = i == 0 ? Vec3::Right() : i == 1 ? Vec3::Up() : Vec3::Forward();
        cols[i] = {m(0, 0) * v.x + m(0, 1) * v.y + m(0, 2) * v.z, m(1, 0) * v.x + m(1, 1) * v.y + m(1, 2) * v.z,
                   m(2, 0) * v.x + m(2, 1) * v.y + m(2, 2) * v.z};
    }
    float len[3];
    for (int i = 0; i < 3; ++i) {
        len[i] = cols[i].Length();
        // A column scaled to almost nothing has no direction to normalize, so the axis keeps its
        // initial value. The length is still used below, so the shape becomes flat along it.
        if (len[i] > kEpsilon) s.axes[i] = cols[i] / len[i];
    }
    Vec3 c = m.MultiplyPoint3x4(local.center);
    s.center = c;
    switch (local.kind) {
        case ShapeKind::Box: {
            s.half = {std::fabs(local.size.x) * 0.5f * len[0], std::fabs(local.size.y) * 0.5f * len[1],
                      std::fabs(local.size.z) * 0.5f * len[2]};
            Vec3 ext;
            bool aligned = true;
            for (int j = 0; j < 3; ++j) {
                // World extent along axis j is the sum of what each box axis reaches there. A box
                // with half sizes of 1 turned 45 degrees about y reaches about 1.414 along x and
                // z.
                ext[j] = std::fabs(s.axes[0][j]) * s.half.x + std::fabs(s.axes[1][j]) * s.half.y +
                         std::fabs(s.axes[2][j]) * s.half.z;
                int big = 0;
                for (int i = 0; i < 3; ++i)
                    if (std::fabs(s.axes[i][j]) > 1e-6f) ++big;
                // Aligned means that one box axis alone contributes to each world axis, so quarter
                // turns count too. The bounds then equal the box, which BoxesOverlap relies on.
                aligned = aligned && big == 1;
            }
            s.axisAligned = aligned;
            s.bounds = {c - ext, c + ext};
            s.p0 = s.p1 = c;
            break;
        }
        case ShapeKind::Sphere: {
            // A sphere stays a sphere under uneven scale: the largest of the three factors sets
            // its radius.
            s.radius = std::fabs(local.radius) * std::max(len[0], std::max(len[1], len[2]));
            s.p0 = s.p1 = c;
            Vec3 r{s.radius, s.radius, s.radius};
            s.bounds = {c - r, c + r};
            break;
        }
        case ShapeKind::Capsule: {
            int d = std::clamp(local.axis, 0, 2);
            float across = std::max(len[(d + 1) % 3], len[(d + 2) % 3]);
            s.radius = std::fabs(local.radius) * across;
            // Height includes both round ends. Height 2 with radius 0.5 at scale 1 leaves 0.5 on
            // each side of the centre; a height no greater than the diameter leaves 0, and the
            // capsule acts as a sphere.
            float halfSegment = std::max(0.0f, std::fabs(local.height) * len[d] * 0.5f - s.radius);
            s.p0 = c - s.axes[d] * halfSegment;
            s.p1 = c + s.axes[d] * halfSegment;
            Vec3 r{s.radius, s.radius, s.radius};
            s.bounds = {Vec3::Min(s.p0, s.p1) - r, Vec3::Max(s.p0, s.p1) + r};
            break;
        }
    }
    return s;
}

// The cheap bounds test comes first and settles distant pairs. Shapes that just touch count as
// overlapping in the rounded tests, which compare with <=.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    if (!a.bounds.Overlaps(b.bounds)) return false;
    if (a.rounded() && b.rounded()) {
        Vec3 c1, c2;
        ClosestSegmentPoints(a.p0, a.p1, b.p0, b.p1, c1, c2);
        float r = a.radius + b.radius;
        return (c1 - c2).SqrLength() <= r * r;
    }
    if (a.rounded()) return SqDistSegmentBox(b, a.p0, a.p1) <= a.radius * a.radius;
    if (b.rounded()) return SqDistSegmentBox(a, b.p0, b.p1) <= b.radius * b.radius;
    return BoxesOverlap(a, b);
}

bool ShapeContains(const WorldShape& s, Vec3 p) {
    if (s.rounded()) return (p - ClosestPointOnSegment(s.p0, s.p1, p)).SqrLength() <= s.radius * s.radius;
    Vec3 l = ToBox(s, p);
    return std::fabs(l.x) <= s.half.x && std::fabs(l.y) <= s.half.y && std::fabs(l.z) <= s.half.z;
}

// A point inside the shape is returned as it is, not moved to the surface.
Vec3 ShapeClosestPoint(const WorldShape& s, Vec3 p) {
    if (!s.rounded()) return FromBox(s, ClampToBox(s, ToBox(s, p)));
    Vec3 q = ClosestPointOnSegment(s.p0, s.p1, p);
    Vec3 d = p - q;
    float l = d.Length();
    return l <= s.radius ? p : q + d * (s.radius / l);
}

// An origin inside or on the shape gives no hit. `d` must be a unit vector, as RaySphere requires
// and as `distance` needs to be a length.
bool RayShape(const WorldShape& s, Vec3 o, Vec3 d, float maxDistance, float& distance, Vec3& normal) {
    if (ShapeContains(s, o)) return false;
    float best = kInf;
    if (!s.rounded()) {
        Vec3 lo = ToBox(s, o);
        Vec3 ld{Vec3::Dot(d, s.axes[0]), Vec3::Dot(d, s.axes[1]), Vec3::Dot(d, s.axes[2])};
        float tmin = -kInf, tmax = kInf;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            float h = s.half[i];
            if (std::fabs(ld[i]) < 1e-12f) {
                if (lo[i] < -h || lo[i] > h) return false;
                continue;
            }
            float inv = 1.0f / ld[i];
            float a = (-h - lo[i]) * inv, b = (h - lo[i]) * inv;
            if (a > b) std::swap(a, b);
            if (a > tmin) {
                tmin = a;
                // The face entered last is where the ray gets into the box, so its axis gives the
                // normal. From x = -5 along +x towards a box of half size 1 at the origin, tmin is
                // 4 and the normal is -x.
                axis = i;
            }
            tmax = std::min(tmax, b);
            if (tmin > tmax) return false;
        }
        if (axis < 0 || tmin < 0 || tmin > maxDistance) return false;
        distance = tmin;
        normal = s.axes[axis] * (ld[axis] > 0 ? -1.0f : 1.0f);
        return true;
    }
    Vec3 hitNormal;
    float t;
    for (Vec3 c : {s.p0, s.p1})
        if (RaySphere(c, s.radius, o, d, t) && t < best) {
            best = t;
            hitNormal = (o + d * t - c).Normalized();
        }
    Vec3 axis = s.p1 - s.p0;
    float length = axis.Length();
    if (length > kEpsilon) {
        Vec3 u = axis / length;
        Vec3 rel = o - s.p0;
        // With the parts along the capsule's axis removed, the side becomes a circle in a plane
        // and the ray a line in it.
        Vec3 dp = d - u * Vec3::Dot(d, u);
        Vec3 op = rel - u * Vec3::Dot(rel, u);
        float a = dp.SqrLength(), b = 2 * Vec3::Dot(op, dp), c = op.SqrLength() - s.radius * s.radius;
        float disc = b * b - 4 * a * c;
        // A ray parallel to the axis has no sideways part to solve for; only the end spheres can
        // be met.
        if (a > 1e-12f && disc >= 0) {
            t = (-b - std::sqrt(disc)) / (2 * a);
            float along = Vec3::Dot(rel + d * t, u);
            // The quadratic describes an endless cylinder, so a hit counts only between the end
            // centres. Beyond them the spheres tested above form the surface.
            if (t >= 0 && along >= 0 && along <= length && t < best) {
                best = t;
                hitNormal = (op + dp * t).Normalized();
            }
        }
    }
    if (best > maxDistance) return false;
    distance = best;
    normal = hitNormal;
    return true;
}

// `normal` points from `other` towards the segment a-b, and moving the segment by normal * depth
// brings the two to touching. Mere contact is not penetration here, unlike in ShapesOverlap.
bool RoundedPenetration(Vec3 a, Vec3 b, float r, const WorldShape& other, Vec3& normal, float& depth) {
    if (other.rounded()) {
        Vec3 c1, c2;
        ClosestSegmentPoints(a, b, other.p0, other.p1, c1, c2);
        Vec3 delta = c1 - c2;
        float reach = r + other.radius;
        float d2 = delta.SqrLength();
        if (d2 >= reach * reach) return false;
        float dist = std::sqrt(d2);
        // Segments that meet give no direction to push along, so up is chosen instead of dividing
        // by zero.
        normal = dist > 1e-6f ? delta / dist : Vec3::Up();
        depth = reach - dist;
        return true;
    }
    Vec3 la = ToBox(other, a), lb = ToBox(other, b);
    float t0, t1;
    if (ClipSegmentToBox(other, la, lb, t0, t1)) {
        // The segment itself is inside: leave through the face nearest to the
        // middle of the part inside.
        Vec3 p = Vec3::Lerp(la, lb, (t0 + t1) * 0.5f);
        int axis = 0;
        float least = kInf;
        for (int i = 0; i < 3; ++i) {
            float room = other.half[i] - std::fabs(p[i]);
            if (room < least) {
                least = room;
                axis = i;
            }
        }
        normal = other.axes[axis] * (p[axis] >= 0 ? 1.0f : -1.0f);
        // The core has to travel to the face and then a further r. In a box of half size 1, a
        // point at x = 0.75 has 0.25 of room, so with r = 0.5 the depth is 0.75 along +x.
        depth = least + r;
        return true;
    }
    Vec3 p = Vec3::Lerp(la, lb, NearestSegmentParamToBox(other, la, lb));
    Vec3 q = ClampToBox(other, p);
    Vec3 delta = p - q;
    float d2 = delta.SqrLength();
    if (d2 >= r * r) return false;
    float dist = std::sqrt(d2);
    Vec3 ln = dist > 1e-6f ? delta / dist : Vec3::Up();
    // The direction was found in box coordinates and is turned back to world space; the depth
    // needs no conversion.
    normal = other.axes[0] * ln.x + other.axes[1] * ln.y + other.axes[2] * ln.z;
    depth = r - dist;
    return true;
}

}  // namespace eng
