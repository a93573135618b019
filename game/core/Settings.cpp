#include "game/core/Settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"

namespace game {

namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What settings.json holds, once read.
struct SettingsFile {
    std::string path;
    bool exists = false;
    std::string problem;  // unreadable or not a JSON object; empty when fine
    nlohmann::json object;
};

SettingsFile ReadSettingsFile(const DataFolder& folder) {
    SettingsFile file;
    const auto path = folder.File(Settings::kFileName);
    file.path = path.empty() ? std::string(Settings::kFileName) : path.string();
    if (path.empty()) return file;
    std::string text, error;
    if (!ReadFile(path, text, file.exists, error)) {
        file.exists = true;
        file.problem = "cannot be read (" + error + ")";
        return file;
    }
    if (!file.exists) return file;
    try {
        file.object = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's message quotes the offending text; keep only where it is.
        file.problem = "is not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return file;
    }
    if (!file.object.is_object()) file.problem = "does not hold a JSON object";
    return file;
}

// Finds one value, environment first. Returns the value, or nothing with one
// warning; a value found but malformed also gives one warning.
std::string Resolve(const SettingsFile& file, const char* key, const char* env, bool (*valid)(std::string_view),
                    const char* expected, bool& fileProblemNamed) {
    std::optional<std::string> value;
    std::string source;
    if (const char* e = std::getenv(env); e && *e) {
        value = e;
        source = std::string("environment variable ") + env;
    } else if (!file.problem.empty()) {
        fileProblemNamed = true;
        eng::Log::Warning("Settings: " + std::string(key) + " not set: " + file.path + " " + file.problem + " and " +
                          env + " is not set");
        return {};
    } else if (file.exists && file.object.contains(key)) {
        const auto& v = file.object[key];
        if (!v.is_string()) {
            eng::Log::Warning("Settings: " + file.path + ": key " + key + " is not a string");
            return {};
        }
        value = v.get<std::string>();
        source = file.path + " key " + key;
    }
    if (!value) {
        eng::Log::Warning("Settings: " + std::string(key) + " not set (neither " + env + " nor key " + key + " in " +
                          file.path + ")");
        return {};
    }
    if (!valid(*value)) {
        eng::Log::Warning("Settings: " + source + " is malformed (" + expected + ", got " +
                          std::to_string(value->size()) + " characters)");
        return {};
    }
    eng::Log::Info("Settings: " + std::string(key) + " " + MaskSecret(*value) + " from " + source);
    return *value;
}

}  // namespace

bool Settings::IsValidAdSdkKey(std::string_view key) {
    if (key.size() != 86) return false;
    for (char c : key)
        if (!IsLower(c) && !IsUpper(c) && !IsDigit(c) && c != '-') return false;
    return true;
}

bool Settings::IsValidAttributionToken(std::string_view token) {
    if (token.size() != 12) return false;
    for (char c : token)
        if (!IsLower(c) && !IsDigit(c)) return false;
    return true;
}

Settings Settings::Load(const DataFolder& folder) {
    const SettingsFile file = ReadSettingsFile(folder);
    bool fileProblemNamed = false;
    Settings s;
    s.adSdkKey = Resolve(file, kAdSdkKeyName, kAdSdkKeyEnv, &IsValidAdSdkKey, "expected 86 letters, digits or hyphens",
                         fileProblemNamed);
    s.attributionToken = Resolve(file, kAttributionTokenName, kAttributionTokenEnv, &IsValidAttributionToken,
                                 "expected 12 lower-case letters or digits", fileProblemNamed);
    // Both values came from the environment, but the file is still broken.
    if (!file.problem.empty() && !fileProblemNamed)
        eng::Log::Warning("Settings: " + file.path + " " + file.problem + "; its keys " + kAdSdkKeyName + " and " +
                          kAttributionTokenName + " are ignored");
    return s;
}

std::string MaskSecret(std::string_view value) {
    if (value.size() < 8) return "(" + std::to_string(value.size()) + " characters)";
    return "..." + std::string(value.substr(value.size() - 4));
}

}  // namespace game
