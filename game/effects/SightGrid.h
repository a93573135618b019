#pragma once
// Spheres bucketed by where they stand on the ground (x, z) in square cells, so
// that a look along the sight lines visits the cells under the lines' box and no
// others. A sphere is kept in every cell its square on the ground touches, grown a
// little for rounding: a sphere the look does not visit is farther from the box on
// the ground, and so in the world, than its radius. A sphere beyond the grid's area
// goes to the cells at its edge; one with a coordinate that is not a number is
// visited by every look.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace game {

class SightGrid {
public:
    struct Sphere {
        eng::Vec3 centre;
        float reach = 0;
    };

    // Empties the grid and sets its area (on the ground, x and z) and cell size.
    void Cover(eng::Vec2 lo, eng::Vec2 hi, float cell);
    // Puts `id` where the sphere stands now, taking it from where it stood.
    void Place(uint32_t id, Sphere sphere);
    void Remove(uint32_t id);

    // Calls f(id, sphere) for each sphere in a cell that the box from `lo` to `hi`
    // (x and z) touches; a sphere held in several of those cells comes once a cell.
    template <class F>
    void Visit(eng::Vec2 lo, eng::Vec2 hi, F&& f) const {
        for (uint32_t id : everywhere_)
            f(id, spheres_[id].sphere);
        Span s;
        if (!SpanOf(lo, hi, 0, s)) return;
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x)
                for (uint32_t id : cells_[static_cast<size_t>(z * columns_ + x)])
                    f(id, spheres_[id].sphere);
    }

private:
    struct Span {
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    };
    struct Held {
        Sphere sphere;
        Span span;  // empty while not placed
        bool everywhere = false;
    };
    // The cells under the box grown by `grow`; false when the grid has no cells.
    // A box with a coordinate that is not a number spans the whole grid.
    bool SpanOf(eng::Vec2 lo, eng::Vec2 hi, float grow, Span& s) const;
    int Column(float x) const;
    int Row(float z) const;

    eng::Vec2 origin_;
    float cell_ = 1;
    int columns_ = 0, rows_ = 0;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<Held> spheres_;
    std::vector<uint32_t> everywhere_;
};

}  // namespace game
