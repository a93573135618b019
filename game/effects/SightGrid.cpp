/*
 * Buckets spheres by ground position so that a box query touches few of them. Cover sizes the
 * cells and forgets all spheres, so it comes first and each sphere must be placed again after it.
 * Place writes an id into each cell of its span and keeps that span, which Remove later walks to
 * find the same cells.
 */
#include "game/effects/SightGrid.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Room for the rounding of the exact tests the visit stands in front of, which work
// in the world's coordinates: a thousandth of a unit at the village's size is
// hundreds of times their error.
float Slack(eng::Vec3 c) { return 0.01f + 1e-4f * (std::fabs(c.x) + std::fabs(c.z)); }

bool Finite(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// A cell size that is zero, negative or not a number becomes 1, and an area with a bad corner
// becomes a single cell.
void SightGrid::Cover(eng::Vec2 lo, eng::Vec2 hi, float cell) {
    cell_ = cell > 0 ? cell : 1;
    origin_ = lo;
    // At least one cell a side, even for an empty area: an extent of 10 with cells of 4 gives
    // ceil(2.5) = 3.
    const auto count = [&](float extent) { return std::clamp(static_cast<int>(std::ceil(extent / cell_)), 1, 4096); };
    columns_ = Finite(lo) && Finite(hi) ? count(hi.x - lo.x) : 1;
    rows_ = Finite(lo) && Finite(hi) ? count(hi.y - lo.y) : 1;
    if (!Finite(lo)) origin_ = {};
    cells_.assign(static_cast<size_t>(columns_ * rows_), {});
    spheres_.clear();
    everywhere_.clear();
}

int SightGrid::Column(float x) const {
    const float f = (x - origin_.x) / cell_;
    // Written as a negation so that a NaN also lands in column 0. The upper bound is tested as a
    // float before the cast, since converting a float too large for int is undefined. With 3
    // columns of 4 from 0, x = -5 gives 0, 9 gives 2 and 100 gives 2.
    if (!(f >= 0)) return 0;
    return f >= static_cast<float>(columns_) ? columns_ - 1 : static_cast<int>(f);
}

int SightGrid::Row(float z) const {
    const float f = (z - origin_.y) / cell_;
    if (!(f >= 0)) return 0;
    return f >= static_cast<float>(rows_) ? rows_ - 1 : static_cast<int>(f);
}

bool SightGrid::SpanOf(eng::Vec2 lo, eng::Vec2 hi, float grow, Span& s) const {
    if (cells_.empty()) return false;
    if (!Finite(lo) || !Finite(hi) || !std::isfinite(grow)) {
        s = {0, 0, columns_ - 1, rows_ - 1};
        return true;
    }
    s = {Column(lo.x - grow), Row(lo.y - grow), Column(hi.x + grow), Row(hi.y + grow)};
    return true;
}

// Safe to repeat: an unplaced id has the span 0 to -1, over which the loops do not run.
void SightGrid::Remove(uint32_t id) {
    if (id >= spheres_.size()) return;
    Held& h = spheres_[id];
    for (int z = h.span.z0; z <= h.span.z1; ++z)
        for (int x = h.span.x0; x <= h.span.x1; ++x) {
            std::vector<uint32_t>& ids = cells_[static_cast<size_t>(z * columns_ + x)];
            auto it = std::find(ids.begin(), ids.end(), id);
            if (it == ids.end()) continue;
            *it = ids.back();
            ids.pop_back();
        }
    h.span = {};
    if (h.everywhere) {
        everywhere_.erase(std::find(everywhere_.begin(), everywhere_.end(), id));
        h.everywhere = false;
    }
}

void SightGrid::Place(uint32_t id, Sphere sphere) {
    // Ids index this vector directly, so they should be small and dense.
    if (id >= spheres_.size()) spheres_.resize(id + 1);
    Remove(id);
    Held& h = spheres_[id];
    h.sphere = sphere;
    const eng::Vec2 at{sphere.centre.x, sphere.centre.z};
    const float grow = sphere.reach + Slack(sphere.centre);
    // Such a sphere has no usable cells, so it goes on the list that Visit reads before any cell.
    if (!Finite(at) || !std::isfinite(grow) || !std::isfinite(sphere.centre.y)) {
        h.everywhere = true;
        everywhere_.push_back(id);
        return;
    }
    if (!SpanOf(at, at, grow, h.span)) return;
    for (int z = h.span.z0; z <= h.span.z1; ++z)
        for (int x = h.span.x0; x <= h.span.x1; ++x)
            cells_[static_cast<size_t>(z * columns_ + x)].push_back(id);
}

}  // namespace game
