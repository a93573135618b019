#include "game/effects/FadeWhenHiding.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"

namespace game {

void FadeWhenHiding::Awake() {
    eng::ModelRenderer* r = gameObject().GetComponent<eng::ModelRenderer>();
    renderer_ = r;
    if (!r || !r->model) return;
    // Every part is a unit shape within [-0.5, 0.5] on each axis before its size,
    // turn and place: the corners of that box bound it.
    for (const eng::ModelPart& part : r->model->parts) {
        const eng::Quat turn = eng::Quat::Euler(part.rotation);
        for (int corner = 0; corner < 8; ++corner) {
            eng::Vec3 c{(corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f};
            eng::Vec3 p = part.position + turn * eng::Vec3::Scale(c, part.size);
            min_ = empty_ ? p : eng::Vec3::Min(min_, p);
            max_ = empty_ ? p : eng::Vec3::Max(max_, p);
            empty_ = false;
        }
    }
}

bool FadeWhenHiding::Crosses(eng::Vec3 from, eng::Vec3 to, float radius) const {
    if (empty_) return false;
    const eng::Vec3 scale = transform().lossyScale();
    const float smallest = std::min({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    if (smallest < 1e-4f) return false;
    const float margin = radius / smallest;
    // First a sphere round the grown box in the world: most marked objects stand
    // far from the sight line, and this costs a fraction of the test below (which
    // inverts the object's matrix). The sphere's radius bounds the box's reach under
    // the matrix (its Frobenius norm bounds how far it stretches), with room for
    // rounding, so it turns away only segments the test below would.
    const eng::Mat4& toWorld = transform().localToWorld();
    const eng::Vec3 half = (max_ - min_) * 0.5f + eng::Vec3{margin, margin, margin};
    float stretch = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            stretch += toWorld(row, col) * toWorld(row, col);
    const float reach = std::sqrt(stretch * half.SqrLength()) * 1.01f + 1e-3f;
    const eng::Vec3 centre = toWorld.MultiplyPoint3x4((min_ + max_) * 0.5f);
    const eng::Vec3 along = to - from;
    const float length2 = along.SqrLength();
    const float t = length2 > 0 ? std::clamp(eng::Vec3::Dot(centre - from, along) / length2, 0.0f, 1.0f) : 0.0f;
    if ((from + along * t - centre).SqrLength() > reach * reach) return false;
    const eng::Mat4 toLocal = transform().worldToLocal();
    const eng::Vec3 a = toLocal.MultiplyPoint3x4(from), b = toLocal.MultiplyPoint3x4(to);
    // The segment against the box grown by the margin, one axis at a time.
    float enter = 0, leave = 1;
    const float starts[3] = {a.x, a.y, a.z}, ends[3] = {b.x, b.y, b.z};
    const float lows[3] = {min_.x - margin, min_.y - margin, min_.z - margin};
    const float highs[3] = {max_.x + margin, max_.y + margin, max_.z + margin};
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

void FadeWhenHiding::Describe(eng::ClassBuilder<FadeWhenHiding>&) {}

}  // namespace game
