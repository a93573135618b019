#pragma once
// The number of waves won. A new record holds -1 (no count yet); the record a
// load starts from holds 0.

#include <cstdint>

namespace game {

class WaveSaveData {
public:
    int32_t waveCount = -1;

    WaveSaveData() = default;
    explicit WaveSaveData(int32_t count) : waveCount(count) {}

    bool operator==(const WaveSaveData&) const = default;
};

}  // namespace game
