#pragma once
// The player's own switches (sound, haptics), kept beside the saved progress but
// apart from it: a restart's reset of the progress leaves them as they are, and
// they are there again at the next start. preferences.json in the data folder, a
// JSON object of booleans ({"sound": false, "haptics": true}), written whole at
// each change.
//
// A switch never set, or set in a file that cannot be used, is reported as
// unknown and the scene's own value stands; a bad file or field is warned about
// once, naming the file (and the field), and the next change replaces the file.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "game/core/DataFolder.h"

namespace game {

class PlayerPreferences {
public:
    static constexpr const char* kFileName = "preferences.json";
    static constexpr const char* kSound = "sound";
    static constexpr const char* kHaptics = "haptics";

    explicit PlayerPreferences(DataFolder folder) : folder_(std::move(folder)) {}

    std::optional<bool> Get(const std::string& name);
    // Returns false (after a warning) when the switch could not be stored.
    bool Set(const std::string& name, bool on);

private:
    void ReadOnce();
    std::string FileName() const;

    DataFolder folder_;
    bool read_ = false;
    nlohmann::json values_ = nlohmann::json::object();
    bool fileBad_ = false;
};

}  // namespace game
