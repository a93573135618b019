#pragma once
// Helpers of the save tests: warnings in a captured log, and a record text with
// one field replaced.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/core/Log.h"
#include "game/persistence/GameData.h"

namespace game {
// Failures show the record as its text.
inline void PrintTo(const GameData& data, std::ostream* os) { *os << data.ToJson(); }
}  // namespace game

namespace persistencetest {

inline int Warnings(const eng::CaptureLogSink& sink) {
    int n = 0;
    for (const auto& l : sink.lines)
        n += l.level == eng::LogLevel::Warning ? 1 : 0;
    return n;
}

// The default record's text with the value at `pointer` ("/waveSaveData/waveCount")
// set to `value`, or removed when `value` is discarded.
inline std::string Edited(const std::string& pointer, const nlohmann::json& value) {
    nlohmann::json record = nlohmann::json::parse(game::GameData::Default().ToJson());
    const nlohmann::json::json_pointer at(pointer);
    if (value.is_discarded())
        record[at.parent_pointer()].erase(at.back());
    else
        record[at] = value;
    return record.dump();
}

// save.json holding `record` under "GameData".
inline std::string SaveFileWith(const std::string& record) { return nlohmann::json{{"GameData", record}}.dump(); }

}  // namespace persistencetest
