/*
 * Holds the switches in memory as a JSON object, filled from the file on the first Get or Set and
 * written back whole by each Set. Because Set also reads first, changing one switch keeps the
 * others that the file held.
 */
#include "game/core/PlayerPreferences.h"

#include "engine/core/Log.h"
#include "engine/scene/JsonText.h"

namespace game {

std::string PlayerPreferences::FileName() const {
    const auto path = folder_.File(kFileName);
    return path.empty() ? std::string(kFileName) : path.string();
}

void PlayerPreferences::ReadOnce() {
    if (read_) return;
    // Set before the attempt, so that a missing or bad file is neither read nor warned about
    // again.
    read_ = true;
    const auto path = folder_.File(kFileName);
    if (path.empty()) return;
    std::string text, error;
    bool exists = false;
    if (!ReadFile(path, text, exists, error)) {
        fileBad_ = true;
        eng::Log::Warning("Preferences: " + FileName() + " cannot be read (" + error +
                          "); the sound and haptic switches start as the scene sets them");
        return;
    }
    if (!exists) return;
    // Parsed apart from values_, which stays an empty object when the text is unusable, so Get
    // then finds nothing.
    nlohmann::json parsed;
    if (!eng::ParseJsonText(text, parsed, error) || !parsed.is_object()) {
        fileBad_ = true;
        eng::Log::Warning("Preferences: " + FileName() + " is not a JSON object of switches" +
                          (error.empty() ? std::string() : " (" + error + ")") +
                          "; the sound and haptic switches start as the scene sets them");
        return;
    }
    values_ = std::move(parsed);
}

std::optional<bool> PlayerPreferences::Get(const std::string& name) {
    ReadOnce();
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    if (!it->is_boolean()) {
        eng::Log::Warning("Preferences: " + FileName() + ": \"" + name +
                          "\" is not true or false; the scene's switch stands");
        values_.erase(it);  // warned once; the next change writes a good value
        return std::nullopt;
    }
    return it->get<bool>();
}

bool PlayerPreferences::Set(const std::string& name, bool on) {
    ReadOnce();
    // Changed in memory before the write: if storing fails, Get still gives the new value for this
    // run, and the next Set writes it too.
    values_[name] = on;
    std::string error;
    if (!folder_.Ensure(error) ||
        WriteFileAtomically(folder_.File(kFileName), values_.dump(1) + "\n", error) == WriteResult::Failed) {
        eng::Log::Warning("Preferences: the " + name + " switch was not stored: " + error);
        return false;
    }
    if (fileBad_) eng::Log::Info("Preferences: " + FileName() + " written afresh");
    fileBad_ = false;
    return true;
}

}  // namespace game
