#pragma once
// Key-value storage for saved progress: one string value under each string key,
// all in one file (save.json in the data folder, a JSON object of strings).
// Keys are data, never parts of a path.
//
// A write replaces the file atomically, so a crash leaves the old or the new
// contents, never half of them. A file that cannot be parsed is moved aside to
// save.json.corrupt before the next write replaces it, so nothing is lost
// without a trace.

#include <nlohmann/json.hpp>
#include <string>

#include "game/core/DataFolder.h"

namespace game {

class ISaveStore {
public:
    virtual ~ISaveStore() = default;
    // Returns false (after a warning) when the value could not be stored.
    virtual bool Save(const std::string& key, const std::string& value) = 0;
    // `defaultValue` when the key is absent, or the file is missing, unreadable
    // or corrupt (the last two with a warning naming the file).
    virtual std::string Load(const std::string& key, const std::string& defaultValue) = 0;
    virtual bool HasKey(const std::string& key) = 0;
};

class FileSaveStore : public ISaveStore {
public:
    static constexpr const char* kFileName = "save.json";
    static constexpr const char* kCorruptSuffix = ".corrupt";

    explicit FileSaveStore(DataFolder folder) : folder_(std::move(folder)) {}
    bool Save(const std::string& key, const std::string& value) override;
    std::string Load(const std::string& key, const std::string& defaultValue) override;
    bool HasKey(const std::string& key) override;

    std::filesystem::path FilePath() const { return folder_.File(kFileName); }

private:
    enum class FileState { Missing, Good, Corrupt, Unreadable };
    // Reads and parses the file; on trouble warns (naming the file) and says why.
    FileState Read(nlohmann::json& object);

    DataFolder folder_;
};

}  // namespace game
