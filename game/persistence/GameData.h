#pragma once
// The save record: four plain records under a root, stored under one key as JSON
// text that a person can read:
//
//     {"formatVersion":2,
//      "inventorySaveData":{"woodCount":0,"stoneCount":0,"ironCount":0,"coinCount":0,"gemCount":5},
//      "propertySaveData":{"propertyLevels":[[-1,0],[0,0],...,[14,0]],
//                          "deliveredCounts":[[2,[[0,9],[1,0]]]]},
//      "waveSaveData":{"waveCount":0},
//      "playerStatsSaveData":{"pickaxeLevel":0,"axeLevel":0,"stackLevel":0,
//                             "onboardingComplete":false,"buttonOnboarded":false}}
//
// The property levels are [index, level] pairs so that their order survives; the
// delivered counts are [index, [[resource, count], ...]], one pair per requirement
// of that property's current level. A text is only taken whole: every field
// present with its type, every count within 32 bits, every property index at
// most once, and a format version this program knows. Fields it does not know
// are ignored. Version 1 had no delivered counts: its records load with nothing
// delivered.

#include <optional>
#include <string>

#include "game/core/SaveStore.h"
#include "game/persistence/InventorySaveData.h"
#include "game/persistence/PlayerStatsSaveData.h"
#include "game/persistence/PropertySaveData.h"
#include "game/persistence/WaveSaveData.h"

namespace game {

class GameData {
public:
    // Raised when the record changes shape; a newer one is refused, not guessed at.
    static constexpr int kFormatVersion = 2;
    // The oldest version this program reads.
    static constexpr int kOldestFormatVersion = 1;

    InventorySaveData inventorySaveData;
    PropertySaveData propertySaveData;
    WaveSaveData waveSaveData;
    PlayerStatsSaveData playerStatsSaveData;

    GameData() = default;
    GameData(InventorySaveData inventory, PropertySaveData properties, WaveSaveData wave, PlayerStatsSaveData stats)
        : inventorySaveData(inventory),
          propertySaveData(std::move(properties)),
          waveSaveData(wave),
          playerStatsSaveData(stats) {}

    // The record a load starts from when nothing usable is stored: a new game.
    static GameData Default();

    std::string ToJson() const;
    // The record in `text`, or nothing with `problem` naming the first fault
    // ("inventorySaveData.woodCount is not a 32-bit integer"). `newer`, when
    // given, tells whether the text is a record of a later format version: not a
    // fault of the text, only one this program cannot read.
    static std::optional<GameData> FromJson(const std::string& text, std::string& problem, bool* newer = nullptr);
    // FromJson's findings, as the save store's checked load takes them.
    static ISaveStore::Verdict Check(const std::string& text);

    bool operator==(const GameData&) const = default;
};

}  // namespace game
