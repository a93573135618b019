#include "game/core/Settings.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/JsonText.h"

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
    if (!eng::ParseJsonText(text, file.object, error)) {
        // The parser's message may quote the text, a secret in it too; keep only
        // where it is ("line N: ...").
        const size_t colon = error.find(':');
        file.problem = "is not valid JSON";
        if (error.rfind("line ", 0) == 0 && colon != std::string::npos)
            file.problem += " (at " + error.substr(0, colon) + ")";
        return file;
    }
    if (!file.object.is_object()) file.problem = "does not hold a JSON object";
    return file;
}

// Finds one value, environment first. Returns the value, or nothing with one
// warning; a value found but malformed also gives one warning.
std::string Resolve(const SettingsFile& file, const char* key, const char* env, bool (*valid)(std::string_view),
                    const char* expected, bool& fileProblemNamed, std::vector<std::string>& warnings) {
    std::optional<std::string> value;
    std::string source;
    if (const char* e = std::getenv(env); e && *e) {
        value = e;
        source = std::string("environment variable ") + env;
    } else if (!file.problem.empty()) {
        fileProblemNamed = true;
        warnings.push_back("Settings: " + std::string(key) + " not set: " + file.path + " " + file.problem + " and " +
                           env + " is not set");
        return {};
    } else if (file.exists && file.object.contains(key)) {
        const auto& v = file.object[key];
        if (!v.is_string()) {
            warnings.push_back("Settings: " + file.path + ": key " + key + " is not a string");
            return {};
        }
        value = v.get<std::string>();
        source = file.path + " key " + key;
    }
    if (!value) {
        warnings.push_back("Settings: " + std::string(key) + " not set (neither " + env + " nor key " + key + " in " +
                           file.path + ")");
        return {};
    }
    if (!valid(*value)) {
        warnings.push_back("Settings: " + source + " is malformed (" + expected + ", got " +
                           std::to_string(value->size()) + " characters)");
        return {};
    }
    eng::Log::Info("Settings: " + std::string(key) + " " + MaskSecret(*value) + " from " + source);
    return *value;
}

// Problems of a player's own setup stay the same from run to run; a warning on
// every start would teach them to skip warnings. Each problem is warned about on
// the first run that has it and noted in the folder; while it lasts, later runs
// log it as information. A problem that goes away and comes back warns again.
void WarnOncePerFolder(const DataFolder& folder, const std::vector<std::string>& warnings) {
    const auto path = folder.File(Settings::kWarnedFileName);
    std::set<std::string> before;
    std::string text, error;
    bool exists = false;
    if (!path.empty() && ReadFile(path, text, exists, error)) {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            before.insert(line);
    }
    std::string now;
    for (const std::string& w : warnings) {
        if (before.count(w))
            eng::Log::Info(w + " (warned about before for this data folder)");
        else
            eng::Log::Warning(w);
        now += w + "\n";
    }
    if (path.empty() || now == text) return;
    // A note that cannot be kept only means the warnings come again next run.
    if (now.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        if (ec) eng::Log::Debug("Settings: cannot remove " + path.string() + ": " + ec.message());
    } else if (!folder.Ensure(error) || WriteFileAtomically(path, now, error) == WriteResult::Failed) {
        eng::Log::Debug("Settings: cannot note the warnings in " + path.string() + ": " + error);
    }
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
    std::vector<std::string> warnings;
    Settings s;
    s.adSdkKey = Resolve(file, kAdSdkKeyName, kAdSdkKeyEnv, &IsValidAdSdkKey, "expected 86 letters, digits or hyphens",
                         fileProblemNamed, warnings);
    s.attributionToken = Resolve(file, kAttributionTokenName, kAttributionTokenEnv, &IsValidAttributionToken,
                                 "expected 12 lower-case letters or digits", fileProblemNamed, warnings);
    // Both values came from the environment, but the file is still broken.
    if (!file.problem.empty() && !fileProblemNamed)
        warnings.push_back("Settings: " + file.path + " " + file.problem + "; its keys " + kAdSdkKeyName + " and " +
                           kAttributionTokenName + " are ignored");
    if (folder.IsScratch() && !file.exists) {
        // A run-only folder holds no settings file by construction; values can
        // still come from the environment, and malformed ones still warn.
        std::vector<std::string> kept;
        for (std::string& w : warnings) {
            if (w.find(" not set (neither ") != std::string::npos)
                eng::Log::Info(w + " (nobody can put settings in this data folder)");
            else
                kept.push_back(std::move(w));
        }
        warnings = std::move(kept);
    }
    WarnOncePerFolder(folder, warnings);
    return s;
}

std::string MaskSecret(std::string_view value) {
    if (value.size() < 8) return "(" + std::to_string(value.size()) + " characters)";
    return "..." + std::string(value.substr(value.size() - 4));
}

}  // namespace game
