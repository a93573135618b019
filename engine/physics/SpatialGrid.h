#pragma once
// A hashed uniform grid of cells holding the ids of the boxes that touch them. Only
// cells that were ever touched exist, so the world has no bounds. Boxes that
// would cover too many cells (a ground plane) sit in one list that every query
// returns instead.

#include <cstdint>
#include <vector>

#include "engine/physics/Shapes.h"

namespace eng {

class SpatialGrid {
public:
    struct Range {
        int x0 = 0, y0 = 0, z0 = 0, x1 = -1, y1 = -1, z1 = -1;
        bool operator==(const Range&) const = default;
        bool Contains(int x, int y, int z) const {
            return x >= x0 && x <= x1 && y >= y0 && y <= y1 && z >= z0 && z <= z1;
        }
        int64_t cellCount() const { return int64_t{x1 - x0 + 1} * int64_t{y1 - y0 + 1} * int64_t{z1 - z0 + 1}; }
    };
    static constexpr int64_t kMaxCellsPerBox = 64;

    explicit SpatialGrid(float cellSize = 8);
    float cellSize() const { return cellSize_; }
    // Drops every entry; the caller inserts them again.
    void Reset(float cellSize);

    Range RangeOf(const Aabb& box) const;
    void Insert(uint32_t id, const Range& r);
    void Remove(uint32_t id, const Range& r);
    void Move(uint32_t id, const Range& from, const Range& to);

    // Calls visit(id) for every id in the cells of `r` and every large box; an id
    // that spans several of those cells comes once per cell.
    template <class Visit>
    void Query(const Range& r, Visit&& visit) const {
        for (uint32_t id : large_)
            visit(id);
        if (IsLarge(r)) {
            // A huge query box: walking its cells would cost more than walking the cells that exist.
            for (const auto& cell : cells_)
                for (uint32_t id : cell)
                    visit(id);
            return;
        }
        for (int x = r.x0; x <= r.x1; ++x)
            for (int y = r.y0; y <= r.y1; ++y)
                for (int z = r.z0; z <= r.z1; ++z) {
                    int c = Find(Key(x, y, z));
                    if (c < 0) continue;
                    for (uint32_t id : cells_[static_cast<size_t>(c)])
                        visit(id);
                }
    }

private:
    static bool IsLarge(const Range& r) { return r.cellCount() > kMaxCellsPerBox; }
    static uint64_t Key(int x, int y, int z);
    int Find(uint64_t key) const;
    std::vector<uint32_t>& CellAt(uint64_t key);  // creating it if needed
    void Grow();
    void AddTo(int x, int y, int z, uint32_t id);
    void RemoveFrom(int x, int y, int z, uint32_t id);

    float cellSize_;
    float inverseCell_;
    std::vector<uint64_t> keys_;  // open addressing; kEmptyKey marks a free slot
    std::vector<int32_t> slots_;  // cell index of each key
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<uint32_t> large_;
};

}  // namespace eng
