/*
 * Answers distance queries on a route from a table built on demand. The queries call Refresh
 * first, directly or through Length; it leaves the table alone while UpToDate finds the control
 * points and settings as last built, and otherwise refills samples_ and along_ together. SegmentAt
 * then finds the leg that holds a distance, for PointAt and DirectionAt to interpolate on. The
 * table is mutable, so even these const queries may write to it.
 */
#include "engine/path/Path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

namespace {

constexpr int kMaxSamplesPerSegment = 256;
// Samples closer than this are one point: a zero-length leg has no direction.
constexpr float kSameSquared = 1e-10f;

// Centripetal Catmull–Rom (Barry and Goldman's pyramid) between p1 and p2 at u in [0, 1].
Vec3 CatmullRom(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float u) {
    // A knot interval is the square root of the distance, so points 4 units apart are 2 apart in
    // t. The floor keeps the divisions in mix from meeting zero when points coincide.
    auto knot = [](Vec3 a, Vec3 b) { return std::max(std::sqrt(Vec3::Distance(a, b)), 1e-4f); };
    float t0 = 0, t1 = t0 + knot(p0, p1), t2 = t1 + knot(p1, p2), t3 = t2 + knot(p2, p3);
    float t = Lerp(t1, t2, u);
    auto mix = [t](Vec3 a, Vec3 b, float ta, float tb) {
        return a * ((tb - t) / (tb - ta)) + b * ((t - ta) / (tb - ta));
    };
    // Each level blends two results of the level before. At u = 0, t equals t1, so a1, a2 and b1
    // all come out as p1 and the curve starts there; at u = 1 it ends at p2 in the same way.
    Vec3 a1 = mix(p0, p1, t0, t1), a2 = mix(p1, p2, t1, t2), a3 = mix(p2, p3, t2, t3);
    Vec3 b1 = mix(a1, a2, t0, t2), b2 = mix(a2, a3, t1, t3);
    return mix(b1, b2, t1, t2);
}

}  // namespace

void Path::Describe(ClassBuilder<Path>& c) {
    c.Field("points", &Path::points).Field("type", &Path::type).Field("samplesPerSegment", &Path::samplesPerSegment);
}

bool Path::UpToDate() const {
    // The settings are public fields written without a setter, so a change shows only by
    // comparison with the values last built.
    if (stale_ || builtType_ != type || builtSamples_ != samplesPerSegment) return false;
    size_t i = 0;
    auto same = [&](const GameObject* go) {
        if (i >= keys_.size()) return false;
        Key k = go ? Key{go->InstanceId(), go->transform.version()} : Key{0, 0};
        return keys_[i++] == k;
    };
    if (!points.empty()) {
        for (const Ref<GameObject>& p : points)
            if (!same(p.get())) return false;
    } else {
        for (const Transform* child : transform().children())
            if (!same(&child->gameObject())) return false;
    }
    // Catches points taken off the end: with two left of three, every comparison passes but i
    // stops at 2 while keys_ holds 3.
    return i == keys_.size();
}

void Path::Refresh() const {
    if (UpToDate()) return;
    std::vector<Vec3> control;
    std::vector<size_t> missing;
    keys_.clear();
    auto take = [&](const GameObject* go) {
        if (!go) {
            // The size before the push is the point's index in the list, which the warning names.
            // A missing point still gets a key, so that filling it in later triggers a rebuild;
            // the route meanwhile joins its neighbours.
            missing.push_back(keys_.size());
            keys_.push_back({0, 0});
            return;
        }
        control.push_back(go->transform.position());
        keys_.push_back({go->InstanceId(), go->transform.version()});  // after the position: see Transform
    };
    if (!points.empty()) {
        for (const Ref<GameObject>& p : points)
            take(p.get());
    } else {
        for (const Transform* child : transform().children())
            take(&child->gameObject());
    }
    // Recorded even when the points turn out to be too few, so that an unusable path is not
    // rebuilt on every query.
    builtType_ = type;
    builtSamples_ = samplesPerSegment;
    stale_ = false;

    std::string problem;
    for (size_t m : missing)
        problem += (problem.empty() ? "" : ", ") + std::to_string(m);
    if (!problem.empty()) problem = (missing.size() == 1 ? "point " : "points ") + problem + " of 'points' missing";
    // Repeated points make no leg (and no direction).
    std::vector<Vec3> distinct;
    // Only neighbours are compared: A, A, B becomes A, B, while A, B, A keeps all three and the
    // route returns to its start.
    for (Vec3 p : control)
        if (distinct.empty() || (p - distinct.back()).SqrLength() > kSameSquared) distinct.push_back(p);
    if (distinct.size() < 2)
        problem += (problem.empty() ? "" : "; ") + std::string("needs two distinct points or more, has ") +
                   std::to_string(distinct.size());
    // An empty problem is stored too, so a path that was repaired and breaks again in the same way
    // is reported again.
    if (problem != reported_) {
        if (!problem.empty()) Log::Warning("Path " + gameObject().path() + ": " + problem);
        reported_ = problem;
    }

    samples_.clear();
    along_.clear();
    // Both lists grow together, which keeps along_[i] the distance of samples_[i]. Points (0,0,0),
    // (3,0,0) and (3,4,0) give 0, 3 and 7.
    auto add = [&](Vec3 p) {
        if (!samples_.empty()) {
            float step = Vec3::Distance(samples_.back(), p);
            if (step * step <= kSameSquared) return;
            along_.push_back(along_.back() + step);
        } else {
            along_.push_back(0);
        }
        samples_.push_back(p);
    };
    // Two points with mirrored ends would only give a straight line. This exit also keeps an empty
    // list from wrapping size() - 1 below.
    if (type == PathType::Polyline || distinct.size() < 3) {
        for (Vec3 p : distinct)
            add(p);
        return;
    }
    int n = std::clamp(samplesPerSegment, 1, kMaxSamplesPerSegment);
    size_t last = distinct.size() - 1;
    for (size_t i = 0; i < last; ++i) {
        // The ends continue straight: mirrored neighbours beyond the first and last points.
        Vec3 p1 = distinct[i], p2 = distinct[i + 1];
        Vec3 p0 = i > 0 ? distinct[i - 1] : p1 * 2 - p2;
        Vec3 p3 = i + 1 < last ? distinct[i + 2] : p2 * 2 - p1;
        // Stops short of u = 1, since the next leg adds that point as its own start; the last
        // point is added after the loop. Three points at 16 samples give at most 2 * 16 + 1 = 33.
        for (int s = 0; s < n; ++s)
            add(CatmullRom(p0, p1, p2, p3, static_cast<float>(s) / static_cast<float>(n)));
    }
    add(distinct[last]);
}

// Counts from the live list without a Refresh. Null entries are left out, so the result can be
// smaller than points.size().
int Path::controlPointCount() const {
    int n = 0;
    if (!points.empty()) {
        for (const Ref<GameObject>& p : points)
            n += p ? 1 : 0;
        return n;
    }
    return transform().childCount();
}

float Path::Length() const {
    Refresh();
    return along_.empty() ? 0.0f : along_.back();
}

size_t Path::SegmentAt(float distance, float& fraction) const {
    // Callers have at least two samples. NaN reads as the start.
    float d = std::clamp(std::isnan(distance) ? 0.0f : distance, 0.0f, along_.back());
    // The first sample beyond d ends the leg. With distances 0, 3, 7, d = 3 gives index 2, so leg
    // 1 at fraction 0; d = 7 gives 3, clamped to 2, so leg 1 at fraction 1.
    size_t i = static_cast<size_t>(std::upper_bound(along_.begin(), along_.end(), d) - along_.begin());
    i = std::clamp<size_t>(i, 1, along_.size() - 1) - 1;
    float span = along_[i + 1] - along_[i];
    fraction = span > 0 ? Clamp01((d - along_[i]) / span) : 0.0f;
    return i;
}

Vec3 Path::PointAt(float distance) const {
    Refresh();
    if (samples_.empty()) return transform().position();
    if (samples_.size() == 1) return samples_[0];
    float f = 0;
    size_t i = SegmentAt(distance, f);
    return Vec3::Lerp(samples_[i], samples_[i + 1], f);
}

Vec3 Path::DirectionAt(float distance) const {
    Refresh();
    if (samples_.size() < 2) return transform().forward();
    float f = 0;
    size_t i = SegmentAt(distance, f);
    auto chord = [&](size_t k) { return (samples_[k + 1] - samples_[k]).Normalized(); };
    if (builtType_ == PathType::Polyline) return chord(i);  // corners are sharp
    // Each chord's direction holds at its middle and blends into its neighbours', so
    // that a walker turns smoothly instead of in a step at every sample.
    size_t chords = samples_.size() - 1;
    // The two halves meet at a sample: f = 1 on one chord and f = 0 on the next both give the even
    // blend of the two. The outer halves of the first and last chords have no neighbour and keep
    // their own direction.
    if (f < 0.5f && i > 0) return Vec3::Lerp(chord(i - 1), chord(i), f + 0.5f).Normalized();
    if (f > 0.5f && i + 1 < chords) return Vec3::Lerp(chord(i), chord(i + 1), f - 0.5f).Normalized();
    return chord(i);
}

Quat Path::RotationAt(float distance) const {
    // Without a length there is no direction of travel, so the object keeps its own rotation.
    if (Length() <= 0) return transform().rotation();
    return Quat::LookRotation(DirectionAt(distance), Vec3::Up());
}

float Path::NearestDistance(Vec3 point) const {
    Refresh();
    if (samples_.size() < 2) return 0;
    float best = INFINITY, bestAlong = 0;
    for (size_t i = 0; i + 1 < samples_.size(); ++i) {
        Vec3 a = samples_[i], ab = samples_[i + 1] - a;
        // The divisor is not zero, because Refresh drops samples that nearly coincide. On a leg
        // from (0,0,0) to (4,0,0), the point (1,2,0) gives t = 4 / 16 = 0.25, one unit along.
        float t = Clamp01(Vec3::Dot(point - a, ab) / ab.SqrLength());
        float d2 = (a + ab * t - point).SqrLength();
        if (d2 < best) {
            best = d2;
            bestAlong = along_[i] + (along_[i + 1] - along_[i]) * t;
        }
    }
    return bestAlong;
}

}  // namespace eng
