/*
 * Maps layer names to numbers from 0 to 31 and to mask bits, one bit per layer. An empty string
 * marks a free slot, and lookups go from the lowest number up.
 */
#include "engine/core/Layers.h"

namespace eng {

LayerTable::LayerTable() {
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
    names_[6] = "Collectable";
    names_[7] = "Enemy";
    names_[8] = "ArrowPhysics";
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Without this an empty name would match the first free slot, 3 in a new table.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    static const std::string empty;
    if (layer < 0 || layer >= 32) return empty;
    return names_[static_cast<size_t>(layer)];
}

int LayerTable::Add(std::string_view name) {
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    // Numbers below 8 are not handed out, even the free 3. In a new table 8 is taken, so the first
    // added name gets 9; when all are full the result is -1.
    for (int i = 8; i < 32; ++i)
        if (names_[static_cast<size_t>(i)].empty()) {
            names_[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    return -1;
}

bool LayerTable::Set(int layer, std::string_view name) {
    // Any slot may be renamed, the preset ones included. If two slots share a name, NameToLayer
    // finds the lower.
    if (layer < 0 || layer >= 32 || name.empty()) return false;
    names_[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

LayerMask LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
    LayerMask m = 0;
    // Unknown names are skipped. "Water" and "UI" are layers 4 and 5, giving 16 + 32 = 48.
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) m |= LayerMask{1} << l;
    return m;
}

LayerMask LayerTable::DefaultRaycastLayers() const { return ~(LayerMask{1} << kIgnoreRaycast); }

}  // namespace eng
