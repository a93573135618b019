#pragma once
// Named physics layers (0..31) and masks of them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

using LayerMask = uint32_t;

class LayerTable {
public:
    LayerTable();
    // -1 for a name that is not in the table.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    // Puts `name` in the first free slot (or returns its slot); -1 when full.
    int Add(std::string_view name);
    bool Set(int layer, std::string_view name);
    LayerMask GetMask(std::initializer_list<std::string_view> names) const;
    // Every layer but "Ignore Raycast".
    LayerMask DefaultRaycastLayers() const;

    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

private:
    std::array<std::string, 32> names_;
};

}  // namespace eng
