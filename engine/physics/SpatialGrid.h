#pragma once
// A loose hashed grid in levels: each box sits in exactly one cell, the one holding
// its centre, on the level whose cells are at least as wide as the box (cell
// edges double from level to level). A query looks, on each level in use, at the
// cells whose boxes could reach it. Each cell keeps its boxes beside their ids,
// so a query sweeps them in order, and a box that moves within its cell is
// updated in place. Only cells that were ever touched exist, so the world has no
// bounds. Boxes wider than the top level (a ground plane) sit in one list that
// every query returns untested.
//
// While the grid holds few boxes, a query tests them all from one list and then
// visits the ones the cells would have given, in the order the cells give them:
// the answer is the same to the order, without a lookup per level and cell.
//
// Each box carries a word of bits (its collision layer's, for the physics) and a
// query a mask: a box none of whose bits are in the mask is not visited. Cells
// keep their boxes grouped by bits, so a query does not even compare the boxes
// its mask ignores; the visits keep the order one list per cell would give.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/physics/Shapes.h"

namespace eng {

class SpatialGrid {
    // Flags of eight boxes are read as one word, the first box in its low byte.
    static_assert(std::endian::native == std::endian::little);

public:
    static constexpr int kLevels = 10;

    // Where a box sits: a cell, the list of large boxes, or nowhere.
    struct Place {
        int32_t cell = -1;
        bool large = false;
        bool placed() const { return large || cell >= 0; }
    };

    explicit SpatialGrid(float baseCell = 2);
    float baseCell() const { return cellSize_[0]; }
    // Drops every entry; the caller inserts them again.
    void Reset(float baseCell);

    static constexpr uint32_t kAllBits = ~uint32_t{0};

    Place Insert(uint32_t id, const Aabb& box, uint32_t bits = kAllBits);
    void Remove(uint32_t id, const Place& at);
    // The id's new box and bits; returns where it sits now.
    Place Move(uint32_t id, const Place& at, const Aabb& box, uint32_t bits = kAllBits);

    // About how many cells a query of `box` would sweep (the large list counted as
    // one): what it costs beside testing a short list of boxes directly.
    size_t CellsReached(const Aabb& box) const;

    // At most this many boxes are tested from the one list.
    static constexpr size_t kFewBoxes = 96;
    bool few() const { return flat_.size() <= kFewBoxes; }

    // Calls visit(id) once for every box that touches `box` and has a bit in `mask`.
    template <class Visit>
    void Query(const Aabb& box, Visit&& visit, uint32_t mask = kAllBits) const {
        QueryKept(
            box, [](uint32_t) { return true; }, visit, mask);
    }
    // The same, visiting only the boxes for which keep(id), which must not depend
    // on what was visited before: while the grid holds few boxes, keep is asked
    // first, and only the boxes it keeps are put in order.
    template <class Keep, class Visit>
    void QueryKept(const Aabb& box, Keep&& keep, Visit&& visit, uint32_t mask = kAllBits) const {
        if (few()) return QueryFew(box, mask, keep, visit);
        QueryCells(
            box,
            [&](uint32_t id) {
                if (keep(id)) visit(id);
            },
            mask);
    }
    // The same through the cells alone, whatever the count (for tests).
    template <class Visit>
    void QueryCells(const Aabb& box, Visit&& visit, uint32_t mask = kAllBits) const {
        Sweep(large_, box, mask, visit);
        for (int level = 0; level < kLevels; ++level) {
            if (levelCount_[level] == 0) continue;
            const float reach = maxHalf_[level];  // no box of this level reaches further from its centre
            int lo[3], hi[3];
            int64_t cells = 1;
            for (int a = 0; a < 3; ++a) {
                lo[a] = Coord(box.min[a] - reach, level);
                hi[a] = Coord(box.max[a] + reach, level);
                cells *= int64_t{hi[a] - lo[a] + 1};
            }
            if (cells > static_cast<int64_t>(levelCells_[level].size())) {
                // Fewer cells in use on this level than the query would look up. A
                // cell a whole cell outside the range looked up holds no box that
                // touches: passing it over leaves the visits and their order as
                // they were, without the margin resting on how centres round.
                for (int32_t c : levelCells_[level]) {
                    const Cell& cell = cells_[static_cast<size_t>(c)];
                    if (cell.coord[0] < lo[0] - 1 || cell.coord[0] > hi[0] + 1 || cell.coord[1] < lo[1] - 1 ||
                        cell.coord[1] > hi[1] + 1 || cell.coord[2] < lo[2] - 1 || cell.coord[2] > hi[2] + 1)
                        continue;
                    Sweep(cell, box, mask, visit);
                }
                continue;
            }
            // No cell of the level lies outside its used range: the lookups there
            // would all miss.
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::max(lo[a], usedLo_[level][a]);
                hi[a] = std::min(hi[a], usedHi_[level][a]);
            }
            const std::vector<int32_t>& dense = dense_[level];
            if (dense.empty()) {
                for (int x = lo[0]; x <= hi[0]; ++x)
                    for (int y = lo[1]; y <= hi[1]; ++y)
                        for (int z = lo[2]; z <= hi[2]; ++z) {
                            int c = Find(Key(level, x, y, z));
                            if (c >= 0) Sweep(cells_[static_cast<size_t>(c)], box, mask, visit);
                        }
                continue;
            }
            // The same cells in the same order, from the level's table of its used range.
            const int* u = usedLo_[level];
            const int64_t ny = usedHi_[level][1] - u[1] + 1, nz = usedHi_[level][2] - u[2] + 1;
            for (int x = lo[0]; x <= hi[0]; ++x)
                for (int y = lo[1]; y <= hi[1]; ++y) {
                    const int32_t* row = dense.data() + ((x - u[0]) * ny + (y - u[1])) * nz;
                    for (int z = lo[2]; z <= hi[2]; ++z) {
                        const int32_t c = row[z - u[2]];
                        if (c >= 0) Sweep(cells_[static_cast<size_t>(c)], box, mask, visit);
                    }
                }
        }
    }

private:
    // A box in the one list: where it sits (a cell, or -1 for the large list) and
    // its place in that cell's list.
    struct Entry {
        uint32_t id;
        int32_t cell;
        uint32_t index;
    };
    // The range of cells a query looks up on one level, and whether it sweeps
    // every cell of the level instead (as QueryCells decides).
    struct Reach {
        int lo[3], hi[3];
        bool allCells;
    };
    Reach ReachOf(const Aabb& box, int level) const {
        Reach r;
        const float reach = maxHalf_[level];
        int64_t cells = 1;
        for (int a = 0; a < 3; ++a) {
            r.lo[a] = Coord(box.min[a] - reach, level);
            r.hi[a] = Coord(box.max[a] + reach, level);
            cells *= int64_t{r.hi[a] - r.lo[a] + 1};
        }
        r.allCells = cells > static_cast<int64_t>(levelCells_[level].size());
        return r;
    }
    template <class Keep, class Visit>
    void QueryFew(const Aabb& box, uint32_t mask, Keep&& keep, Visit&& visit) const {
        const size_t n = flat_.size();
        const float x0 = box.min.x, y0 = box.min.y, z0 = box.min.z, x1 = box.max.x, y1 = box.max.y, z1 = box.max.z;
        const float *lx = flatBounds_[0].data(), *ly = flatBounds_[1].data(), *lz = flatBounds_[2].data();
        const float *hx = flatBounds_[3].data(), *hy = flatBounds_[4].data(), *hz = flatBounds_[5].data();
        const uint32_t* bits = flatBits_.data();
        uint8_t touches[kFewBoxes];
        for (size_t k = 0; k < n; ++k)
            touches[k] = static_cast<uint8_t>((lx[k] <= x1) & (hx[k] >= x0) & (ly[k] <= y1) & (hy[k] >= y0) &
                                              (lz[k] <= z1) & (hz[k] >= z0) & ((bits[k] & mask) != 0));
        // Each touching box with the order QueryCells visits it in: the large list
        // first, then by level; on a level by the cell's place in the level's list
        // (every cell swept) or by the cell's coordinates (cells looked up), then by
        // the box's place in its cell.
        struct Visit1 {
            uint32_t level;
            uint64_t cellOrder;
            uint32_t index, id;
            bool operator<(const Visit1& o) const {
                if (level != o.level) return level < o.level;
                if (cellOrder != o.cellOrder) return cellOrder < o.cellOrder;
                return index < o.index;
            }
        };
        Visit1 found[kFewBoxes];
        size_t m = 0;
        Reach reaches[kLevels];
        bool known[kLevels] = {};
        static_assert(kFewBoxes % 8 == 0);
        const size_t padded = (n + 7) & ~size_t{7};
        for (size_t k = n; k < padded; ++k)
            touches[k] = 0;
        for (size_t w = 0; w < padded; w += 8) {
            uint64_t word;
            std::memcpy(&word, touches + w, sizeof word);
            for (; word; word &= word - 1) {  // the touching boxes in order, as in SweepGroup
                const size_t k = w + static_cast<size_t>(std::countr_zero(word) >> 3);
                const Entry& e = flat_[k];
                if (!keep(e.id)) continue;
                if (e.cell < 0) {
                    found[m++] = {0, 0, e.index, e.id};
                    continue;
                }
                const Cell& cell = cells_[static_cast<size_t>(e.cell)];
                const int level = cell.level;
                if (!known[level]) {
                    reaches[level] = ReachOf(box, level);
                    known[level] = true;
                }
                const Reach& r = reaches[level];
                const int margin = r.allCells ? 1 : 0;  // as QueryCells passes cells over
                bool inside = true;
                for (int a = 0; a < 3; ++a)
                    inside = inside && cell.coord[a] >= r.lo[a] - margin && cell.coord[a] <= r.hi[a] + margin;
                if (!inside) continue;
                const uint64_t order = r.allCells ? cell.rank : Key(0, cell.coord[0], cell.coord[1], cell.coord[2]);
                found[m++] = {static_cast<uint32_t>(level) + 1, order, e.index, e.id};
            }
        }
        for (size_t i = 1; i < m; ++i)
            for (size_t j = i; j > 0 && found[j] < found[j - 1]; --j)
                std::swap(found[j], found[j - 1]);
        for (size_t i = 0; i < m; ++i)
            visit(found[i].id);
    }

    // The boxes of one cell that carry the same bits, by coordinate (low x, y, z,
    // then high x, y, z), so that a sweep compares several boxes per instruction,
    // and in the order of their ranks.
    // The coordinates run on past the boxes to a whole row of kRow, with NaN,
    // which touches nothing: a sweep compares whole rows, none of them one by one.
    static constexpr size_t kRow = 16;
    struct Group {
        uint32_t bits = 0;
        std::vector<uint32_t> ids;
        std::vector<uint32_t> ranks;
        std::vector<float> bounds[6];
        size_t size() const { return ids.size(); }
        void Pad() {
            const size_t rows = (ids.size() + kRow - 1) & ~(kRow - 1);
            for (auto& column : bounds)
                column.resize(rows, std::numeric_limits<float>::quiet_NaN());
        }
    };
    // A cell keeps its boxes grouped by their bits, so that a query sweeps only
    // the groups its mask takes (arrows homing on one enemy crowd its cell; a
    // look for enemies passes them over without a compare). Each box also has a
    // rank, its place in the one list the cell would keep without groups (added
    // at the end, the last moved into a removed one's place): boxes are visited
    // in rank order, so the grouping changes no answer and no order.
    struct Cell {
        struct At {
            uint32_t group, index;
        };
        std::vector<Group> groups;
        std::vector<At> byRank;
        int level = 0;
        int coord[3] = {};  // on its level
        uint32_t rank = 0;  // its place in its level's list of cells
        size_t size() const { return byRank.size(); }
        uint32_t IdAt(size_t rank) const {
            const At& a = byRank[rank];
            return groups[a.group].ids[a.index];
        }
        void Add(uint32_t id, const Aabb& b, uint32_t word) {
            const auto r = static_cast<uint32_t>(byRank.size());
            byRank.push_back({0, 0});
            Place(r, id, b, word);
        }
        void Set(size_t rank, const Aabb& b, uint32_t word) {
            At& a = byRank[rank];
            Group& g = groups[a.group];
            if (g.bits == word) {
                for (int k = 0; k < 3; ++k) {
                    g.bounds[k][a.index] = b.min[k];
                    g.bounds[k + 3][a.index] = b.max[k];
                }
                return;
            }
            const uint32_t id = g.ids[a.index];
            Erase(a.group, a.index);
            Place(static_cast<uint32_t>(rank), id, b, word);
        }
        void RemoveAt(size_t rank) {
            const At a = byRank[rank];
            const size_t end = byRank.size() - 1;
            if (rank != end && byRank[end].group == a.group) {
                // The last box is its group's last, and takes the removed one's
                // rank and so its place in the group: nothing else moves.
                Group& g = groups[a.group];
                const size_t from = g.size() - 1;
                g.ids[a.index] = g.ids[from];
                for (auto& column : g.bounds) {
                    column[a.index] = column[from];
                    column[from] = std::numeric_limits<float>::quiet_NaN();
                }
                g.ids.pop_back();
                g.ranks.pop_back();
                g.Pad();
                byRank.pop_back();
                return;
            }
            Erase(a.group, a.index);
            const size_t last = byRank.size() - 1;
            if (rank != last) {
                // The last box takes the removed one's rank.
                const At l = byRank[last];
                Group& g = groups[l.group];
                const uint32_t id = g.ids[l.index];
                Aabb b;
                for (int k = 0; k < 3; ++k) {
                    b.min[k] = g.bounds[k][l.index];
                    b.max[k] = g.bounds[k + 3][l.index];
                }
                const uint32_t word = g.bits;
                Erase(l.group, l.index);
                Place(static_cast<uint32_t>(rank), id, b, word);
            }
            byRank.pop_back();
        }

    private:
        // Puts the box of `rank` into the group of `word`, at its place by rank.
        void Place(uint32_t rank, uint32_t id, const Aabb& b, uint32_t word) {
            size_t gi = 0;
            while (gi < groups.size() && groups[gi].bits != word)
                ++gi;
            if (gi == groups.size()) {
                groups.emplace_back();
                groups.back().bits = word;
            }
            Group& g = groups[gi];
            const size_t at =
                static_cast<size_t>(std::lower_bound(g.ranks.begin(), g.ranks.end(), rank) - g.ranks.begin());
            g.ids.insert(g.ids.begin() + static_cast<std::ptrdiff_t>(at), id);
            g.ranks.insert(g.ranks.begin() + static_cast<std::ptrdiff_t>(at), rank);
            for (int k = 0; k < 3; ++k) {
                g.bounds[k].insert(g.bounds[k].begin() + static_cast<std::ptrdiff_t>(at), b.min[k]);
                g.bounds[k + 3].insert(g.bounds[k + 3].begin() + static_cast<std::ptrdiff_t>(at), b.max[k]);
            }
            g.Pad();
            for (size_t k = at; k < g.size(); ++k)
                byRank[g.ranks[k]] = {static_cast<uint32_t>(gi), static_cast<uint32_t>(k)};
        }
        void Erase(uint32_t gi, uint32_t index) {
            Group& g = groups[gi];
            const auto at = static_cast<std::ptrdiff_t>(index);
            g.ids.erase(g.ids.begin() + at);
            g.ranks.erase(g.ranks.begin() + at);
            for (auto& column : g.bounds)
                column.erase(column.begin() + at);
            g.Pad();
            for (size_t k = index; k < g.size(); ++k)
                byRank[g.ranks[k]].index = static_cast<uint32_t>(k);
        }
    };
    // The boxes of one group that touch `q`, through visit(k) with k their place
    // in the group, in order.
    template <class Visit>
    static void SweepGroup(const Group& g, const Aabb& q, Visit&& visit) {
        const size_t n = g.size();
        const float x0 = q.min.x, y0 = q.min.y, z0 = q.min.z, x1 = q.max.x, y1 = q.max.y, z1 = q.max.z;
        const float *lx = g.bounds[0].data(), *ly = g.bounds[1].data(), *lz = g.bounds[2].data();
        const float *hx = g.bounds[3].data(), *hy = g.bounds[4].data(), *hz = g.bounds[5].data();
        constexpr size_t kFew = 8;  // most groups: a row of compares costs more than it saves
        if (n <= kFew) {
            for (size_t k = 0; k < n; ++k)
                if (lx[k] <= x1 && hx[k] >= x0 && lz[k] <= z1 && hz[k] >= z0 && ly[k] <= y1 && hy[k] >= y0) visit(k);
            return;
        }
        constexpr size_t kBatch = 64;
        static_assert(kBatch % kRow == 0);
        uint8_t touches[kBatch];
        const size_t rows = (n + kRow - 1) & ~(kRow - 1);
        for (size_t first = 0; first < rows; first += kBatch) {
            const size_t count = std::min(kBatch, rows - first);
            // Branch-free, so that the compiler compares a row of boxes at once.
            for (size_t i = 0; i < count; ++i) {
                size_t k = first + i;
                touches[i] = static_cast<uint8_t>((lx[k] <= x1) & (hx[k] >= x0) & (ly[k] <= y1) & (hy[k] >= y0) &
                                                  (lz[k] <= z1) & (hz[k] >= z0));
            }
            // Most boxes of a crowded group miss: the flags are read eight at a
            // time, and only a word with a hit is walked.
            for (size_t i = 0; i < count; i += 8) {
                uint64_t word;
                std::memcpy(&word, touches + i, sizeof word);
                // Each flag is 0 or 1, the low bit of its byte (the first byte the
                // low one): the lowest set bit names the next hit, in order.
                while (word) {
                    visit(first + i + static_cast<size_t>(std::countr_zero(word) >> 3));
                    word &= word - 1;
                }
            }
        }
    }
    template <class Visit>
    static void Sweep(const Cell& cell, const Aabb& q, uint32_t mask, Visit&& visit) {
        const Group* one = nullptr;
        size_t taken = 0;
        for (const Group& g : cell.groups)
            if ((g.bits & mask) && g.size()) {
                one = &g;
                ++taken;
            }
        if (taken == 0) return;
        if (taken == 1) return SweepGroup(*one, q, [&](size_t k) { visit(one->ids[k]); });
        // Several groups: their hits merged by rank, as one list would give them.
        struct Hit {
            uint32_t rank, id;
        };
        constexpr size_t kStack = 64;
        Hit stack[kStack];
        std::vector<Hit> more;
        size_t m = 0;
        for (const Group& g : cell.groups) {
            if (!(g.bits & mask)) continue;
            SweepGroup(g, q, [&](size_t k) {
                const Hit h{g.ranks[k], g.ids[k]};
                if (m < kStack) {
                    stack[m] = h;
                } else {
                    if (more.empty()) more.assign(stack, stack + kStack);
                    more.push_back(h);
                }
                ++m;
            });
        }
        Hit* hits = m <= kStack ? stack : more.data();
        std::sort(hits, hits + m, [](const Hit& a, const Hit& b) { return a.rank < b.rank; });
        for (size_t i = 0; i < m; ++i)
            visit(hits[i].id);
    }
    // floor(v / cell edge), clamped to the key's range (NaN to its low end). Inline
    // with a truncating floor: a query computes six of these per level.
    int Coord(float v, int level) const {
        const float f = v * inverseCell_[level];
        if (!(f > -static_cast<float>(kCoordLimit))) return -kCoordLimit;
        if (f > static_cast<float>(kCoordLimit)) return kCoordLimit;
        const int i = static_cast<int>(f);
        return i - (f < static_cast<float>(i) ? 1 : 0);
    }
    static uint64_t Key(int level, int x, int y, int z) {
        auto u = [](int v) { return static_cast<uint64_t>(v + (1 << 19)); };
        return (static_cast<uint64_t>(level) << 60) | (u(x) << 40) | (u(y) << 20) | u(z);
    }
    static constexpr int kCoordLimit = (1 << 19) - 1;
    int LevelOf(const Aabb& box) const;      // -1: too wide for any level
    int CellOf(const Aabb& box, int level);  // creating it if needed
    int Find(uint64_t key) const {
        size_t mask = keys_.size() - 1;
        for (size_t i = HashSlot(key, mask);; i = (i + 1) & mask) {
            if (keys_[i] == key) return slots_[i];
            if (keys_[i] == kEmptyKey) return -1;
        }
    }
    static size_t HashSlot(uint64_t key, size_t mask) {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    static constexpr uint64_t kEmptyKey = ~uint64_t{0};
    void NoteHalf(int level, const Aabb& box);
    void Grow();
    void FlatAdd(uint32_t id, int32_t cell, uint32_t index, const Aabb& box, uint32_t bits);
    void FlatSet(uint32_t id, const Aabb& box, uint32_t bits);
    // The place of `id` in `cell`'s list, or -1 when it is not there.
    int64_t PlaceIn(uint32_t id, const Cell& cell) const;
    void FlatRemove(uint32_t id);
    // After a cell's RemoveAt(i): the box moved into place i.
    void FlatMoved(const Cell& cell, size_t i);

    float cellSize_[kLevels];
    float inverseCell_[kLevels];
    std::vector<uint64_t> keys_;  // open addressing; kEmptyKey marks a free slot
    std::vector<int32_t> slots_;  // cell index of each key
    std::vector<Cell> cells_;
    std::vector<int32_t> levelCells_[kLevels];
    int32_t levelCount_[kLevels] = {};
    float maxHalf_[kLevels] = {};
    // The lowest and highest cell coordinates of each level's cells.
    int usedLo_[kLevels][3];
    int usedHi_[kLevels][3];
    // Each level's cells by coordinates over its used range, while that range is
    // small (empty otherwise, and cells are looked up by key): -1 for no cell.
    static constexpr int64_t kDenseCells = 1 << 14;
    std::vector<int32_t> dense_[kLevels];
    void Densify(int level);
    Cell large_;
    std::vector<Entry> flat_;
    std::vector<float> flatBounds_[6];  // as a cell keeps them
    std::vector<uint32_t> flatBits_;
    std::vector<uint32_t> flatAt_;  // by id: its place in flat_
};

}  // namespace eng
