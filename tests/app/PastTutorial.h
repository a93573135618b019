#pragma once
// A data folder whose save says the tutorial is done and nothing is built yet:
// the village as the playtests written before the tutorial expect it, with every
// property shown and no intro camera tour holding back the first touch.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/core/TestSupport.h"
#include "game/persistence/GameData.h"

inline void StartPastTheTutorial(const std::filesystem::path& dataDir) {
    game::GameData record = game::GameData::Default();
    record.playerStatsSaveData.onboardingComplete = true;
    std::filesystem::create_directories(dataDir);
    testing_support::WriteText(dataDir / "save.json", nlohmann::json{{"GameData", record.ToJson()}}.dump());
}
