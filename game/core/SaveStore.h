#pragma once
// Key-value storage for saved progress: one string value under each string key,
// all in one file (save.json in the data folder, a JSON object of strings).
// Keys are data, never parts of a path.
//
// A write replaces the file atomically, so a crash leaves the old or the new
// contents, never half of them. A file that cannot be parsed is moved aside to
// save.json.corrupt-<UTC time> before the next write replaces it, so nothing is
// lost without a trace; the newest kCorruptKept of those are kept.
//
// One store at a time writes to a folder: the first to reach it holds the
// folder's lock (FolderLock) for as long as it lives. Another, in this program or
// a second copy of it, warns once that the folder is in use and works read-only:
// it loads, and every save is refused.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/DataFolder.h"
#include "game/core/FolderLock.h"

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
    // Set-aside files are named save.json.corrupt-<time>.
    static constexpr const char* kCorruptSuffix = ".corrupt";
    static constexpr size_t kCorruptKept = 5;

    explicit FileSaveStore(DataFolder folder, FileCalls calls = {})
        : folder_(std::move(folder)), calls_(std::move(calls)) {}
    bool Save(const std::string& key, const std::string& value) override;
    std::string Load(const std::string& key, const std::string& defaultValue) override;
    bool HasKey(const std::string& key) override;

    std::filesystem::path FilePath() const { return folder_.File(kFileName); }
    // The corrupt files set aside so far, oldest first.
    std::vector<std::filesystem::path> CorruptFiles() const;
    // Another store holds the folder: nothing is saved.
    bool readOnly() const { return lock_.state() == FolderLock::State::InUse; }

private:
    enum class FileState { Missing, Good, Corrupt, Unreadable };
    // Reads and parses the file; on trouble warns (naming the file) and says why.
    FileState Read(nlohmann::json& object);
    // Takes the folder's lock on first use; false once another store holds it.
    bool TakeLock();
    bool SetAside(const std::filesystem::path& path, const std::string& key);

    DataFolder folder_;
    FileCalls calls_;
    FolderLock lock_;
    bool lockTried_ = false;  // by a read; a save tries each time
    bool warnedInUse_ = false;
};

}  // namespace game
