#include "game/core/SaveStore.h"

#include <system_error>

#include "engine/core/Log.h"

namespace game {

FileSaveStore::FileState FileSaveStore::Read(nlohmann::json& object) {
    object = nlohmann::json::object();
    const auto path = FilePath();
    if (path.empty()) return FileState::Missing;
    std::string text, error;
    bool exists = false;
    if (!ReadFile(path, text, exists, error)) {
        eng::Log::Warning("Save data: " + error);
        return FileState::Unreadable;
    }
    if (!exists) return FileState::Missing;
    try {
        object = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        object = nlohmann::json::object();
        eng::Log::Warning("Save data: " + path.string() + " is corrupt (not valid JSON at byte " +
                          std::to_string(e.byte) + ")");
        return FileState::Corrupt;
    }
    if (!object.is_object()) {
        object = nlohmann::json::object();
        eng::Log::Warning("Save data: " + path.string() + " is corrupt (not a JSON object)");
        return FileState::Corrupt;
    }
    return FileState::Good;
}

std::string FileSaveStore::Load(const std::string& key, const std::string& defaultValue) {
    nlohmann::json object;
    if (Read(object) != FileState::Good) return defaultValue;
    auto it = object.find(key);
    if (it == object.end()) return defaultValue;
    if (!it->is_string()) {
        eng::Log::Warning("Save data: " + FilePath().string() + ": the value of key \"" + key + "\" is not a string");
        return defaultValue;
    }
    return it->get<std::string>();
}

bool FileSaveStore::HasKey(const std::string& key) {
    nlohmann::json object;
    return Read(object) == FileState::Good && object.contains(key);
}

bool FileSaveStore::Save(const std::string& key, const std::string& value) {
    std::string error;
    if (!folder_.Ensure(error)) {
        eng::Log::Warning("Save data: " + error + "; \"" + key + "\" was not saved");
        return false;
    }
    const auto path = FilePath();
    nlohmann::json object;
    switch (Read(object)) {
        case FileState::Unreadable:
            // Writing now would throw away the other keys we could not read.
            eng::Log::Warning("Save data: \"" + key + "\" was not saved");
            return false;
        case FileState::Corrupt: {
            auto aside = path;
            aside += kCorruptSuffix;
            std::error_code ec;
            std::filesystem::rename(path, aside, ec);
            if (ec) {
                eng::Log::Warning("Save data: cannot move " + path.string() + " aside (" + ec.message() + "); \"" +
                                  key + "\" was not saved");
                return false;
            }
            eng::Log::Warning("Save data: moved the corrupt " + path.string() + " to " + aside.string());
            break;
        }
        case FileState::Missing:
        case FileState::Good:
            break;
    }
    object[key] = value;
    std::string text;
    try {
        text = object.dump();
    } catch (const nlohmann::json::type_error&) {
        eng::Log::Warning("Save data: \"" + key + "\" was not saved: the key or value is not valid UTF-8");
        return false;
    }
    if (!WriteFileAtomically(path, text, error)) {
        eng::Log::Warning("Save data: " + error + "; \"" + key + "\" was not saved");
        return false;
    }
    return true;
}

}  // namespace game
