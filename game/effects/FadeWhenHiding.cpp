#include "game/effects/FadeWhenHiding.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/ComponentRegistry.h"

namespace game {

void FadeWhenHiding::Awake() {
    eng::ModelRenderer* r = gameObject().GetComponent<eng::ModelRenderer>();
    renderer_ = r;
    // Every part is a unit shape within [-0.5, 0.5] on each axis before its size,
    // turn and place: the corners of that box bound it.
    static const std::vector<eng::ModelPart> kNone;
    for (const eng::ModelPart& part : r && r->model ? r->model->parts : kNone) {
        const eng::Quat turn = eng::Quat::Euler(part.rotation);
        for (int corner = 0; corner < 8; ++corner) {
            eng::Vec3 c{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f};
            eng::Vec3 p = part.position + turn * eng::Vec3::Scale(c, part.size);
            min_ = empty_ ? p : eng::Vec3::Min(min_, p);
            max_ = empty_ ? p : eng::Vec3::Max(max_, p);
            empty_ = false;
        }
    }
    if (watcher_) watcher_->MarkChanged(watchKey_);
}

FadeWhenHiding::~FadeWhenHiding() {
    const eng::TransformWatcher* self = this;
    if (transform().gameWatcher() == self) transform().SetGameWatcher(nullptr, 0);
}

void FadeWhenHiding::Watch(Watcher* watcher, uint32_t key) {
    watcher_ = watcher;
    watchKey_ = key;
    transform().SetGameWatcher(watcher ? this : nullptr, 0);
    // The transform tells only of a change after its world value was read.
    if (watcher) transform().localToWorld();
}

void FadeWhenHiding::WorldTransformChanged(uint32_t) {
    if (watcher_) watcher_->MarkChanged(watchKey_);
}

bool FadeWhenHiding::SphereFor(float radius, eng::Vec3& centre, float& reach) const {
    if (empty_) return false;
    const Bound& b = BoundFor(radius);
    centre = b.centre;
    reach = b.reach;
    return !b.vanished;
}

const FadeWhenHiding::Bound& FadeWhenHiding::BoundFor(float radius) const {
    // A change to the transform or a parent after the bound was taken (from a
    // clean matrix) always moves the version on, so an equal version needs no
    // look at the matrix. A new bound reads the matrix before the version.
    Bound& b = bound_;
    if (b.valid && b.version == transform().version() && b.radius == radius) return b;
    const eng::Mat4& toWorld = transform().localToWorld();
    b = Bound{};
    b.version = transform().version();
    b.radius = radius;
    b.valid = true;
    const eng::Vec3 scale = transform().lossyScale();
    const float smallest = std::min({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    if (smallest < 1e-4f) {
        b.vanished = true;
        return b;
    }
    b.margin = radius / smallest;
    // The sphere's radius bounds the grown box's reach under the matrix (its
    // Frobenius norm bounds how far it stretches), with room for rounding, so it
    // turns away only segments the exact test would.
    const eng::Vec3 half = (max_ - min_) * 0.5f + eng::Vec3{b.margin, b.margin, b.margin};
    float stretch = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            stretch += toWorld(row, col) * toWorld(row, col);
    b.reach = std::sqrt(stretch * half.SqrLength()) * 1.01f + 1e-3f;
    b.centre = toWorld.MultiplyPoint3x4((min_ + max_) * 0.5f);
    return b;
}

namespace {

bool NearSphere(eng::Vec3 from, eng::Vec3 to, eng::Vec3 centre, float reach) {
    const eng::Vec3 along = to - from;
    const float length2 = along.SqrLength();
    const float t = length2 > 0 ? std::clamp(eng::Vec3::Dot(centre - from, along) / length2, 0.0f, 1.0f) : 0.0f;
    return !((from + along * t - centre).SqrLength() > reach * reach);
}

// The segment from a to b (in the box's space) against the box, one axis at a time.
bool CrossesBox(eng::Vec3 a, eng::Vec3 b, eng::Vec3 low, eng::Vec3 high) {
    float enter = 0, leave = 1;
    const float starts[3] = {a.x, a.y, a.z}, ends[3] = {b.x, b.y, b.z};
    const float lows[3] = {low.x, low.y, low.z}, highs[3] = {high.x, high.y, high.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float d = ends[axis] - starts[axis];
        if (std::fabs(d) < 1e-8f) {
            if (starts[axis] < lows[axis] || starts[axis] > highs[axis]) return false;
            continue;
        }
        float t0 = (lows[axis] - starts[axis]) / d, t1 = (highs[axis] - starts[axis]) / d;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

bool FadeWhenHiding::CrossesEither(eng::Vec3 from, eng::Vec3 toA, eng::Vec3 toB, float radius) const {
    if (empty_) return false;
    const Bound& b = BoundFor(radius);
    if (b.vanished) return false;
    // Most marked objects stand far from both sight lines: the box round both
    // lines, then the sphere, turn them away without inverting the object's matrix.
    const eng::Vec3 lo = eng::Vec3::Min(from, eng::Vec3::Min(toA, toB));
    const eng::Vec3 hi = eng::Vec3::Max(from, eng::Vec3::Max(toA, toB));
    const eng::Vec3 c = b.centre;
    if (c.x < lo.x - b.reach || c.y < lo.y - b.reach || c.z < lo.z - b.reach || c.x > hi.x + b.reach ||
        c.y > hi.y + b.reach || c.z > hi.z + b.reach)
        return false;
    const bool nearA = NearSphere(from, toA, b.centre, b.reach);
    const bool nearB = NearSphere(from, toB, b.centre, b.reach);
    if (!nearA && !nearB) return false;
    const eng::Mat4 toLocal = transform().worldToLocal();
    const eng::Vec3 a = toLocal.MultiplyPoint3x4(from);
    const eng::Vec3 grow{b.margin, b.margin, b.margin};
    const eng::Vec3 low = min_ - grow, high = max_ + grow;
    return (nearA && CrossesBox(a, toLocal.MultiplyPoint3x4(toA), low, high)) ||
           (nearB && CrossesBox(a, toLocal.MultiplyPoint3x4(toB), low, high));
}

void FadeWhenHiding::Describe(eng::ClassBuilder<FadeWhenHiding>&) {}

}  // namespace game
