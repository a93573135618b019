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
// it loads, and every save is refused. A lock that cannot be taken at all (no
// lock file can be made) is warned about once and the store saves unguarded:
// refusing every save would lose the progress of the only copy running.
//
// Two more findings of a checked load make the store read-only for its life,
// leaving every file as it is: a record that a newer version of the game wrote
// (this one cannot read it, and must not replace it), and a file that exists but
// cannot be read now (a permission, an I/O error: its bytes may be fine, and a
// save would put the older backup's progress over them).

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/core/DataFolder.h"
#include "game/core/FolderLock.h"

namespace game {

// Why a store saves nothing for the rest of its life.
enum class SaveRefusal {
    None,
    InUse,        // another store holds the folder's lock
    NewerRecord,  // the stored record is from a newer version of the game
    Unreadable,   // a save file exists but cannot be read now
};

class ISaveStore {
public:
    virtual ~ISaveStore() = default;
    // Returns false (after a warning) when the value could not be stored.
    virtual bool Save(const std::string& key, const std::string& value) = 0;
    // `defaultValue` when the key is absent, or the file is missing, unreadable
    // or corrupt (the last two with a warning naming the file).
    virtual std::string Load(const std::string& key, const std::string& defaultValue) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    // What a check finds in a value: nothing (usable), a fault, or that the value
    // was written by a newer version of the game.
    struct Verdict {
        Verdict(std::string problem_ = {}, bool newer_ = false) : problem(std::move(problem_)), newer(newer_) {}
        std::string problem;  // "" when the value is usable
        bool newer;           // not corrupt: kept as it is, and nothing is saved over it
    };
    using Check = std::function<Verdict(const std::string& value)>;
    // The value under `key` that `check` accepts: the file's, else the backup's.
    // A file that cannot be parsed, or whose value is refused, is moved aside
    // (never overwritten) with one warning naming it and the problem. Nothing when
    // neither holds a usable value: a first run, or both bad. A newer value, or a
    // file that cannot be read, ends the search with one warning and makes the
    // store refuse every save (refusal()).
    virtual std::optional<std::string> LoadChecked(const std::string& key, const Check& check) = 0;
    // Why every save is refused; None while saves are tried.
    virtual SaveRefusal refusal() const = 0;
    // For a refusal: what was found, naming the file.
    virtual std::string refusalDetail() const = 0;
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
    SaveRefusal refusal() const override;
    std::string refusalDetail() const override { return refusalDetail_; }

    std::filesystem::path FilePath() const { return folder_.File(kFileName); }
    std::filesystem::path BackupPath() const { return folder_.File(std::string(kFileName) + kBackupSuffix); }
    // The corrupt files set aside so far, oldest first.
    std::vector<std::filesystem::path> CorruptFiles() const;
    // Nothing is saved: another store holds the folder, or a load refused it.
    bool readOnly() const { return refusal() != SaveRefusal::None; }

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
    // Stops every later save, with one warning.
    void Refuse(SaveRefusal why, const std::string& detail, const std::string& warning);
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
    bool warnedUnlocked_ = false;
    bool saveFailing_ = false;    // since the last clean write
    bool backupFailing_ = false;  // since the last write that kept the backup
    SaveRefusal refusal_ = SaveRefusal::None;
    std::string refusalDetail_;
    bool leftoversRemoved_ = false;
};

}  // namespace game
