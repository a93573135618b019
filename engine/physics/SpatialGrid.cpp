#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr uint64_t kEmptyKey = ~uint64_t{0};
constexpr int kCoordLimit = (1 << 20) - 1;

int CellCoord(float v, float inverseCell) {
    float c = std::floor(v * inverseCell);
    if (!(c > -kCoordLimit)) return -kCoordLimit;  // also catches NaN
    if (c > kCoordLimit) return kCoordLimit;
    return static_cast<int>(c);
}

size_t HashSlot(uint64_t key, size_t mask) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask; }
}  // namespace

SpatialGrid::SpatialGrid(float cellSize) { Reset(cellSize); }

void SpatialGrid::Reset(float cellSize) {
    cellSize_ = cellSize > 0 ? cellSize : 8;
    inverseCell_ = 1.0f / cellSize_;
    keys_.assign(256, kEmptyKey);
    slots_.assign(256, -1);
    cells_.clear();
    large_.clear();
}

uint64_t SpatialGrid::Key(int x, int y, int z) {
    auto u = [](int v) { return static_cast<uint64_t>(v + (1 << 20)); };
    return (u(x) << 42) | (u(y) << 21) | u(z);
}

SpatialGrid::Range SpatialGrid::RangeOf(const Aabb& b) const {
    return {CellCoord(b.min.x, inverseCell_), CellCoord(b.min.y, inverseCell_), CellCoord(b.min.z, inverseCell_),
            CellCoord(b.max.x, inverseCell_), CellCoord(b.max.y, inverseCell_), CellCoord(b.max.z, inverseCell_)};
}

int SpatialGrid::Find(uint64_t key) const {
    size_t mask = keys_.size() - 1;
    for (size_t i = HashSlot(key, mask);; i = (i + 1) & mask) {
        if (keys_[i] == key) return slots_[i];
        if (keys_[i] == kEmptyKey) return -1;
    }
}

void SpatialGrid::Grow() {
    std::vector<uint64_t> oldKeys = std::move(keys_);
    std::vector<int32_t> oldSlots = std::move(slots_);
    keys_.assign(oldKeys.size() * 2, kEmptyKey);
    slots_.assign(oldKeys.size() * 2, -1);
    size_t mask = keys_.size() - 1;
    for (size_t j = 0; j < oldKeys.size(); ++j) {
        if (oldKeys[j] == kEmptyKey) continue;
        size_t i = HashSlot(oldKeys[j], mask);
        while (keys_[i] != kEmptyKey)
            i = (i + 1) & mask;
        keys_[i] = oldKeys[j];
        slots_[i] = oldSlots[j];
    }
}

std::vector<uint32_t>& SpatialGrid::CellAt(uint64_t key) {
    if ((cells_.size() + 1) * 2 > keys_.size()) Grow();
    size_t mask = keys_.size() - 1;
    size_t i = HashSlot(key, mask);
    for (; keys_[i] != kEmptyKey; i = (i + 1) & mask)
        if (keys_[i] == key) return cells_[static_cast<size_t>(slots_[i])];
    keys_[i] = key;
    slots_[i] = static_cast<int32_t>(cells_.size());
    cells_.emplace_back();
    return cells_.back();
}

void SpatialGrid::AddTo(int x, int y, int z, uint32_t id) { CellAt(Key(x, y, z)).push_back(id); }

void SpatialGrid::RemoveFrom(int x, int y, int z, uint32_t id) {
    int c = Find(Key(x, y, z));
    if (c < 0) return;
    auto& ids = cells_[static_cast<size_t>(c)];
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return;
    *it = ids.back();
    ids.pop_back();
}

void SpatialGrid::Insert(uint32_t id, const Range& r) {
    if (IsLarge(r)) {
        large_.push_back(id);
        return;
    }
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int z = r.z0; z <= r.z1; ++z)
                AddTo(x, y, z, id);
}

void SpatialGrid::Remove(uint32_t id, const Range& r) {
    if (IsLarge(r)) {
        auto it = std::find(large_.begin(), large_.end(), id);
        if (it != large_.end()) {
            *it = large_.back();
            large_.pop_back();
        }
        return;
    }
    for (int x = r.x0; x <= r.x1; ++x)
        for (int y = r.y0; y <= r.y1; ++y)
            for (int z = r.z0; z <= r.z1; ++z)
                RemoveFrom(x, y, z, id);
}

void SpatialGrid::Move(uint32_t id, const Range& from, const Range& to) {
    if (from == to) return;
    if (IsLarge(from) || IsLarge(to)) {
        Remove(id, from);
        Insert(id, to);
        return;
    }
    // Only the cells that differ change; a small move usually keeps most of them.
    for (int x = from.x0; x <= from.x1; ++x)
        for (int y = from.y0; y <= from.y1; ++y)
            for (int z = from.z0; z <= from.z1; ++z)
                if (!to.Contains(x, y, z)) RemoveFrom(x, y, z, id);
    for (int x = to.x0; x <= to.x1; ++x)
        for (int y = to.y0; y <= to.y1; ++y)
            for (int z = to.z0; z <= to.z1; ++z)
                if (!from.Contains(x, y, z)) AddTo(x, y, z, id);
}

}  // namespace eng
