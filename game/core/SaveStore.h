#pragma once
// Key-value storage for saved progress: one string value under each string key,
// all in one file (save.json in the data folder, a JSON object of strings).
// Keys are data, never parts of a path.
//
// A write replaces the file atomically, so a crash leaves the old or the new
// contents, never half of them. A file that cannot be parsed is moved aside to
// save.json.corrupt-<UTC time> before the next write replaces it, so nothing is
// lost without a trace; the newest kCorruptKept of those are kept. Each write
// first keeps the file it replaces, whole, as save.json.backup, so that a record
// found bad at load can give way to the one saved before it.
//
// One store at a time writes to a folder: the first to reach it holds the
// folder's lock (FolderLock) for as long as it lives. Another, in this program or
// a second copy of it, warns once that the folder is in use and works read-only:
// it loads, and every save is refused.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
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
    // Says what is wrong with a value, or "" when it is usable.
    using Check = std::function<std::string(const std::string& value)>;
    // The value under `key` that `check` accepts: the file's, else the backup's.
    // A file that cannot be parsed, or whose value is refused, is moved aside
    // (never overwritten) with one warning naming it and the problem. Nothing when
    // neither holds a usable value: a first run, or both bad.
    virtual std::optional<std::string> LoadChecked(const std::string& key, const Check& check) = 0;
};

class FileSaveStore : public ISaveStore {
public:
    static constexpr const char* kFileName = "save.json";
    // Set-aside files are named save.json.corrupt-<time>.
    static constexpr const char* kCorruptSuffix = ".corrupt";
    static constexpr size_t kCorruptKept = 5;
    // The file as it was before the latest write: save.json.backup.
    static constexpr const char* kBackupSuffix = ".backup";

    explicit FileSaveStore(DataFolder folder, FileCalls calls = {})
        : folder_(std::move(folder)), calls_(std::move(calls)) {}
    bool Save(const std::string& key, const std::string& value) override;
    std::string Load(const std::string& key, const std::string& defaultValue) override;
    bool HasKey(const std::string& key) override;
    std::optional<std::string> LoadChecked(const std::string& key, const Check& check) override;

    std::filesystem::path FilePath() const { return folder_.File(kFileName); }
    std::filesystem::path BackupPath() const { return folder_.File(std::string(kFileName) + kBackupSuffix); }
    // The corrupt files set aside so far, oldest first.
    std::vector<std::filesystem::path> CorruptFiles() const;
    // Another store holds the folder: nothing is saved.
    bool readOnly() const { return lock_.state() == FolderLock::State::InUse; }

private:
    enum class FileState { Missing, Good, Corrupt, Unreadable };
    // Reads and parses the file; on trouble warns (naming the file) and says why.
    FileState Read(nlohmann::json& object) { return Read(FilePath(), object, nullptr); }
    // With `problem`, the trouble is put there instead of warned about.
    FileState Read(const std::filesystem::path& path, nlohmann::json& object, std::string* problem);
    // One file's usable value for LoadChecked; a bad file is moved aside.
    std::optional<std::string> LoadCheckedFrom(const std::filesystem::path& path, const std::string& key,
                                               const Check& check, const char* next);
    // A failing save warns; later ones, until a save succeeds, only at debug level,
    // so that a full disk does not fill the log at every focus loss.
    void WarnSaveFailure(const std::string& message);
    // Takes the folder's lock on first use; false once another store holds it.
    bool TakeLock();
    // Deletes the temporary files of writes that never reached their rename.
    void RemoveLeftovers();
    // Moves `path` aside under a timestamped name. Without a `problem` it warns
    // that the corrupt file was moved; with one, that warning names it.
    bool SetAside(const std::filesystem::path& path, const std::string& key, const std::string& problem = "",
                  const char* next = "");

    DataFolder folder_;
    FileCalls calls_;
    FolderLock lock_;
    bool lockTried_ = false;  // by a read; a save tries each time
    bool warnedInUse_ = false;
    bool saveFailing_ = false;  // since the last clean write
    bool leftoversRemoved_ = false;
};

}  // namespace game
