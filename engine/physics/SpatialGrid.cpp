/*
 * Keeps every box in two places at once: in one cell (or the list of oversized boxes), and in the
 * flat list that short queries scan. Insert picks a level from the box's width, finds or creates
 * the cell of its centre, then records in the flat list where the box went. Remove and Move go
 * back through that record, so both copies must change together. Cells stay once created, even
 * when empty, until Reset; per-level counts let queries skip levels without boxes.
 */
#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Cells are this many times wider than the boxes they hold: fewer cells to look
// up per query, a few more boxes to sweep in each.
constexpr float kLoose = 2;
}  // namespace

SpatialGrid::SpatialGrid(float baseCell) { Reset(baseCell); }

void SpatialGrid::Reset(float baseCell) {
    // Zero, negative, NaN and infinite sizes fall back to 2, which gives edges of 2, 4, 8 and so
    // on up to 1024.
    float size = baseCell > 0 && std::isfinite(baseCell) ? baseCell : 2;
    for (int level = 0; level < kLevels; ++level) {
        cellSize_[level] = size;
        inverseCell_[level] = 1.0f / size;
        size *= 2;
        levelCells_[level].clear();
        dense_[level].clear();
        levelCount_[level] = 0;
        maxHalf_[level] = 0;
        for (int a = 0; a < 3; ++a) {
            // An inverted range means no cells: the first cell created replaces both ends with its
            // own coordinate.
            usedLo_[level][a] = kCoordLimit;
            usedHi_[level][a] = -kCoordLimit;
        }
    }
    // The table's length must stay a power of two, because probing wraps with length - 1 as a
    // mask.
    keys_.assign(256, kEmptyKey);
    slots_.assign(256, -1);
    cells_.clear();
    large_ = {};
    flat_.clear();
    for (auto& column : flatBounds_)
        column.clear();
    flatBits_.clear();
    flatAt_.clear();
}

void SpatialGrid::FlatAdd(uint32_t id, int32_t cell, uint32_t index, const Aabb& box, uint32_t bits) {
    // Indexed directly by id, so memory follows the largest id seen, not the number of boxes.
    if (flatAt_.size() <= id) flatAt_.resize(id + 1, 0);
    flatAt_[id] = static_cast<uint32_t>(flat_.size());
    flat_.push_back({id, cell, index});
    for (int a = 0; a < 3; ++a) {
        flatBounds_[a].push_back(box.min[a]);
        flatBounds_[a + 3].push_back(box.max[a]);
    }
    flatBits_.push_back(bits);
}

// The entry's cell and index stay as they are: a box updated in place keeps its rank in the cell.
void SpatialGrid::FlatSet(uint32_t id, const Aabb& box, uint32_t bits) {
    const size_t k = flatAt_[id];
    for (int a = 0; a < 3; ++a) {
        flatBounds_[a][k] = box.min[a];
        flatBounds_[a + 3][k] = box.max[a];
    }
    flatBits_[k] = bits;
}

int64_t SpatialGrid::PlaceIn(uint32_t id, const Cell& cell) const {
    // The one list knows each box's place in its cell: no search of a crowded cell.
    if (id >= flatAt_.size() || flatAt_[id] >= flat_.size()) return -1;
    const Entry& e = flat_[flatAt_[id]];
    // A removed id leaves its old position behind in flatAt_, so the entry found there may belong
    // to another box or another cell. The id is checked on both sides before the index is used.
    if (e.id != id || e.index >= cell.size() || cell.IdAt(e.index) != id) return -1;
    return e.index;
}

// The last entry fills the gap, in every column alike, and its flatAt_ is redirected. When the
// removed entry is itself the last, nothing is redirected.
void SpatialGrid::FlatRemove(uint32_t id) {
    const size_t k = flatAt_[id];
    flat_[k] = flat_.back();
    flat_.pop_back();
    for (auto& column : flatBounds_) {
        column[k] = column.back();
        column.pop_back();
    }
    flatBits_[k] = flatBits_.back();
    flatBits_.pop_back();
    if (k < flat_.size()) flatAt_[flat_[k].id] = static_cast<uint32_t>(k);
}

// If the removed box was the last of its cell, i now equals the size and no box has moved.
void SpatialGrid::FlatMoved(const Cell& cell, size_t i) {
    if (i < cell.size()) flat_[flatAt_[cell.IdAt(i)]].index = static_cast<uint32_t>(i);
}

// With a base cell of 2, a box 3 wide gives an extent of 6 and lands on level 2, whose cells are 8
// wide. The first test guarantees that the loop stops by the top level.
int SpatialGrid::LevelOf(const Aabb& box) const {
    Vec3 size = box.max - box.min;
    float extent = std::max(size.x, std::max(size.y, size.z)) * kLoose;
    if (!(extent <= cellSize_[kLevels - 1])) return -1;  // also catches NaN
    int level = 0;
    while (cellSize_[level] < extent)
        ++level;
    return level;
}

// This only grows until Reset, even when the widest box leaves. A value too large costs queries
// extra cells; one too small would make them miss boxes.
void SpatialGrid::NoteHalf(int level, const Aabb& box) {
    Vec3 half = (box.max - box.min) * 0.5f;
    maxHalf_[level] = std::max(maxHalf_[level], std::max(half.x, std::max(half.y, half.z)));
}

void SpatialGrid::Grow() {
    std::vector<uint64_t> oldKeys = std::move(keys_);
    std::vector<int32_t> oldSlots = std::move(slots_);
    keys_.assign(oldKeys.size() * 2, kEmptyKey);
    slots_.assign(oldKeys.size() * 2, -1);
    size_t mask = keys_.size() - 1;
    for (size_t j = 0; j < oldKeys.size(); ++j) {
        if (oldKeys[j] == kEmptyKey) continue;
        // The longer mask changes where keys land, so each is probed afresh; the cell indices they
        // carry stay valid.
        size_t i = HashSlot(oldKeys[j], mask);
        while (keys_[i] != kEmptyKey)
            i = (i + 1) & mask;
        keys_[i] = oldKeys[j];
        slots_[i] = oldSlots[j];
    }
}

int SpatialGrid::CellOf(const Aabb& box, int level) {
    Vec3 c = (box.min + box.max) * 0.5f;
    uint64_t key = Key(level, Coord(c.x, level), Coord(c.y, level), Coord(c.z, level));
    // Growing first keeps the table at most half full, so a probe always reaches a free slot. With
    // 256 slots, a call made when 128 cells exist doubles it.
    if ((cells_.size() + 1) * 2 > keys_.size()) Grow();
    size_t mask = keys_.size() - 1;
    size_t i = HashSlot(key, mask);
    for (; keys_[i] != kEmptyKey; i = (i + 1) & mask)
        if (keys_[i] == key) return slots_[i];
    keys_[i] = key;
    slots_[i] = static_cast<int32_t>(cells_.size());
    cells_.emplace_back();
    cells_.back().level = level;
    // Read before the cell joins the list, so it equals the position it is about to take.
    cells_.back().rank = static_cast<uint32_t>(levelCells_[level].size());
    cells_.back().coord[0] = Coord(c.x, level);
    cells_.back().coord[1] = Coord(c.y, level);
    cells_.back().coord[2] = Coord(c.z, level);
    bool wider = false;
    for (int a = 0; a < 3; ++a) {
        const int coord = cells_.back().coord[a];
        wider = wider || coord < usedLo_[level][a] || coord > usedHi_[level][a];
        usedLo_[level][a] = std::min(usedLo_[level][a], coord);
        usedHi_[level][a] = std::max(usedHi_[level][a], coord);
    }
    levelCells_[level].push_back(slots_[i]);
    if (wider) {
        // A wider range changes the table's strides, so it is rebuilt, with the new cell already
        // listed. Otherwise one entry is filled in.
        Densify(level);
    } else if (!dense_[level].empty()) {
        const int* u = usedLo_[level];
        const int64_t ny = usedHi_[level][1] - u[1] + 1, nz = usedHi_[level][2] - u[2] + 1;
        const int* at = cells_.back().coord;
        dense_[level][static_cast<size_t>(((at[0] - u[0]) * ny + (at[1] - u[1])) * nz + (at[2] - u[2]))] = slots_[i];
    }
    return slots_[i];
}

void SpatialGrid::Densify(int level) {
    std::vector<int32_t>& dense = dense_[level];
    dense.clear();
    int64_t n[3], volume = 1;
    for (int a = 0; a < 3; ++a) {
        n[a] = int64_t{usedHi_[level][a]} - usedLo_[level][a] + 1;
        volume *= n[a];
        // Checked after each axis, which also keeps the product from overflowing. The table stays
        // empty then, and queries look cells up by key.
        if (volume > kDenseCells) return;
    }
    dense.assign(static_cast<size_t>(volume), -1);
    const int* u = usedLo_[level];
    for (int32_t c : levelCells_[level]) {
        const int* at = cells_[static_cast<size_t>(c)].coord;
        // Z runs fastest: in a 2 by 3 by 4 range, the cell at offset (1, 2, 3) gets (1 * 3 + 2) *
        // 4 + 3 = 23, the last slot.
        dense[static_cast<size_t>(((at[0] - u[0]) * n[1] + (at[1] - u[1])) * n[2] + (at[2] - u[2]))] = c;
    }
}

size_t SpatialGrid::CellsReached(const Aabb& box) const {
    size_t total = large_.size() ? 1 : 0;
    for (int level = 0; level < kLevels; ++level) {
        if (levelCount_[level] == 0) continue;
        const Reach r = ReachOf(box, level);
        if (r.allCells) {
            total += levelCells_[level].size();
            continue;
        }
        size_t cells = 1;
        for (int a = 0; a < 3; ++a) {
            // Looking up 2 to 5 where 4 to 9 is in use counts two cells; ranges that don't meet
            // count none.
            const int lo = std::max(r.lo[a], usedLo_[level][a]), hi = std::min(r.hi[a], usedHi_[level][a]);
            cells *= hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0;
        }
        total += cells;
    }
    return total;
}

// The id must not be in the grid already, since flatAt_ holds one position per id.
SpatialGrid::Place SpatialGrid::Insert(uint32_t id, const Aabb& box, uint32_t bits) {
    int level = LevelOf(box);
    if (level < 0) {
        large_.Add(id, box, bits);
        FlatAdd(id, -1, static_cast<uint32_t>(large_.size() - 1), box, bits);
        return {-1, true};
    }
    int c = CellOf(box, level);
    // Taken only after CellOf, which may reallocate cells_.
    Cell& cell = cells_[static_cast<size_t>(c)];
    cell.Add(id, box, bits);
    FlatAdd(id, c, static_cast<uint32_t>(cell.size() - 1), box, bits);
    ++levelCount_[level];
    NoteHalf(level, box);
    return {c, false};
}

void SpatialGrid::Remove(uint32_t id, const Place& at) {
    if (!at.placed()) return;
    Cell& cell = at.large ? large_ : cells_[static_cast<size_t>(at.cell)];
    const int64_t place = PlaceIn(id, cell);
    if (place < 0) return;
    const size_t i = static_cast<size_t>(place);
    // Must precede FlatMoved, which reads the id that now occupies this place.
    cell.RemoveAt(i);
    FlatMoved(cell, i);
    FlatRemove(id);
    if (!at.large) --levelCount_[cell.level];
}

SpatialGrid::Place SpatialGrid::Move(uint32_t id, const Place& at, const Aabb& box, uint32_t bits) {
    if (at.large && LevelOf(box) < 0) {
        const int64_t place = PlaceIn(id, large_);
        if (place >= 0) {
            large_.Set(static_cast<size_t>(place), box, bits);
            FlatSet(id, box, bits);
            return at;
        }
    }
    if (at.cell >= 0) {
        int level = LevelOf(box);
        if (level >= 0) {
            // The cell of its centre is the one it sits in when both its level
            // and its coordinates are those of that cell.
            const Vec3 c = (box.min + box.max) * 0.5f;
            const Cell& sits = cells_[static_cast<size_t>(at.cell)];
            if (sits.level == level && sits.coord[0] == Coord(c.x, level) && sits.coord[1] == Coord(c.y, level) &&
                sits.coord[2] == Coord(c.z, level)) {
                Cell& cell = cells_[static_cast<size_t>(at.cell)];
                const int64_t place = PlaceIn(id, cell);
                if (place >= 0) {
                    cell.Set(static_cast<size_t>(place), box, bits);
                    FlatSet(id, box, bits);
                    // The box may have grown without changing level.
                    NoteHalf(level, box);
                    return at;
                }
            }
        }
    }
    // Remove ignores an unplaced box, so Move also serves as a first insertion.
    Remove(id, at);
    return Insert(id, box, bits);
}

}  // namespace eng
