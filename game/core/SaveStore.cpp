/*
 * Keeps string values by key in one JSON file with a backup beside it, reading the file anew for
 * each call. Loads go through Read, which sorts the file into missing, unreadable, corrupt or
 * good, and which tries the folder lock once the folder exists. LoadChecked lets the caller judge
 * the value and can fall back to the backup; damaged files are moved aside, while an unreadable or
 * newer one sets a refusal that stops Save. Save merges its key into what the file holds, then
 * writes the backup and the file.
 */
#include "game/core/SaveStore.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/scene/JsonText.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// "20261224T083650.123Z": sorts as it happened.
std::string UtcStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t secs = system_clock::to_time_t(now);
    // The milliseconds within the second, padded to three digits so that names sort as text: 5
    // gives ".005Z".
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms));
    return std::string(buf) + millis;
}

}  // namespace

// Whatever state is returned, `object` is a JSON object, empty unless the state is Good, so
// callers can look up or add keys without a type check. With `problem` given, the trouble is
// handed to the caller to word; without it, it is logged here.
FileSaveStore::FileState FileSaveStore::Read(const fs::path& path, nlohmann::json& object, std::string* problem) {
    object = nlohmann::json::object();
    if (path.empty()) return FileState::Missing;
    auto trouble = [&](const std::string& what) {
        if (problem)
            *problem = what;
        else
            eng::Log::Warning("Save data: " + path.string() + " " + what);
    };
    std::error_code ec;
    // The first copy of the game to look at its folder is the one that saves there.
    if (!lockTried_ && fs::is_directory(folder_.Path(), ec)) {
        // Marked only once the folder exists, so a read before that leaves the attempt to a later
        // one. The result of TakeLock is not needed here: a copy without the lock may still read.
        lockTried_ = true;
        TakeLock();
    }
    std::string text, error;
    bool exists = false;
    if (!ReadFile(path, text, exists, error)) {
        // Not moved aside: the bytes may be fine, and only this read failed.
        if (problem)
            *problem = error;
        else
            eng::Log::Warning("Save data: " + error);
        return FileState::Unreadable;
    }
    if (!exists) return FileState::Missing;
    if (!eng::ParseJsonText(text, object, error)) {
        // Drops whatever the failed parse left behind.
        object = nlohmann::json::object();
        trouble("is corrupt (" + error + ")");
        return FileState::Corrupt;
    }
    if (!object.is_object()) {
        object = nlohmann::json::object();
        trouble("is corrupt (not a JSON object)");
        return FileState::Corrupt;
    }
    return FileState::Good;
}

// Tells whether this copy may write. It is called again at each save: Acquire returns at once when
// the lock is held, and tries again when an earlier attempt ended Unlocked.
bool FileSaveStore::TakeLock() {
    // Once another copy had the folder, this one stays read-only even after that
    // copy ends: its progress, loaded before, would overwrite what the other saved.
    if (lock_.state() == FolderLock::State::InUse) return false;
    std::string error;
    switch (lock_.Acquire(folder_, error)) {
        case FolderLock::State::Held:
            if (!leftoversRemoved_) RemoveLeftovers();
            return true;
        case FolderLock::State::InUse:
            if (!warnedInUse_) {
                warnedInUse_ = true;
                eng::Log::Warning("Save data: the data folder " + folder_.Path().string() +
                                  " is in use by another running copy of the game; this one saves nothing");
            }
            return false;
        case FolderLock::State::Unlocked:
            // Nothing shows another copy running; refusing would lose this one's progress.
            if (!warnedUnlocked_) {
                warnedUnlocked_ = true;
                eng::Log::Warning("Save data: " + error +
                                  "; saving anyway, without the guard against a second running copy");
            }
            return true;
    }
    return false;
}

// Another copy's lock outranks a refusal that came from the file's contents.
SaveRefusal FileSaveStore::refusal() const {
    if (lock_.state() == FolderLock::State::InUse) return SaveRefusal::InUse;
    return refusal_;
}

// Save checks refusal_ before it reads or writes the file, and repeats `detail` in its debug line
// for each save turned down.
void FileSaveStore::Refuse(SaveRefusal why, const std::string& detail, const std::string& warning) {
    refusal_ = why;
    refusalDetail_ = detail;
    eng::Log::Warning("Save data: " + warning + "; this run saves nothing and leaves the save files as they are");
}

// Holding the lock, no other writer uses the folder: a temporary file there is
// what a write killed before its rename left behind.
void FileSaveStore::RemoveLeftovers() {
    // Set before the scan, so that one which fails is not repeated at each save.
    leftoversRemoved_ = true;
    const std::string prefixes[] = {std::string(kFileName) + ".tmp-", std::string(kFileName) + kBackupSuffix + ".tmp-"};
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator(folder_.Path(), ec)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& prefix : prefixes)
            if (name.rfind(prefix, 0) == 0) {
                std::error_code removeError;
                if (fs::remove(entry.path(), removeError))
                    eng::Log::Debug("Save data: removed " + entry.path().string() + ", left by a write cut short");
                break;
            }
    }
}

std::vector<fs::path> FileSaveStore::CorruptFiles() const {
    std::vector<fs::path> found;
    const std::string prefix = std::string(kFileName) + kCorruptSuffix;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_.Path(), ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    // The names hold the time they were set aside at.
    std::sort(found.begin(), found.end());
    return found;
}

// Moves a damaged file out of the way under a time-stamped name, then prunes the oldest ones. An
// empty `problem` means that the caller has already logged what is wrong and is saving; otherwise
// the message gives the problem and ends with `next`. False means the file is still in its place.
bool FileSaveStore::SetAside(const fs::path& path, const std::string& key, const std::string& problem,
                             const char* next) {
    // A bad backup goes under the same prefix, so that it is counted and pruned
    // with the others and the names still sort by time.
    const bool backup = path == BackupPath();
    const std::string base = FilePath().string() + kCorruptSuffix + "-" + UtcStamp() + (backup ? "-backup" : "");
    fs::path aside = base;
    std::error_code ec;
    // Two in one millisecond: numbered, so that the names still sort in order.
    for (int n = 1; fs::exists(aside, ec) && n < 1000; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, ".%03d", n);
        aside = base + number;
    }
    // A rename would replace a file already at the target, so a name still taken after ".999"
    // stops the move.
    std::string why = fs::exists(aside, ec) ? "no free name" : "";
    if (why.empty()) {
        fs::rename(path, aside, ec);
        if (ec) why = ec.message();
    }
    if (!why.empty()) {
        if (problem.empty())
            eng::Log::Warning("Save data: cannot move " + path.string() + " aside (" + why + "); \"" + key +
                              "\" was not saved");
        else
            eng::Log::Warning("Save data: " + path.string() + " " + problem + ", and it cannot be moved aside (" + why +
                              ")" + next);
        return false;
    }
    if (problem.empty())
        eng::Log::Warning("Save data: moved the corrupt " + path.string() + " to " + aside.string());
    else
        eng::Log::Warning("Save data: " + path.string() + " " + problem + "; moved it to " + aside.string() + next);
    auto kept = CorruptFiles();
    // Written as a sum because size() is unsigned and a subtraction would wrap with few files. If
    // three were kept, five files would lose indexes 0 and 1, the oldest. A file that cannot be
    // removed does not undo the move.
    for (size_t i = 0; i + kCorruptKept < kept.size(); ++i) {
        if (fs::remove(kept[i], ec))
            eng::Log::Info("Save data: removed the oldest corrupt file " + kept[i].string() + " (" +
                           std::to_string(kCorruptKept) + " are kept)");
        else
            eng::Log::Warning("Save data: cannot remove the old corrupt file " + kept[i].string() + " (" +
                              ec.message() + ")");
    }
    return true;
}

// The plain read: any failure gives the default, with no try of the backup and nothing moved
// aside.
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

// Returns the value only if `check` accepts it. A missing file or key gives nothing and touches
// nothing; corrupt JSON, a non-string or a rejected value moves the file aside; an unreadable file
// or a newer record stays put and sets the refusal.
std::optional<std::string> FileSaveStore::LoadCheckedFrom(const fs::path& path, const std::string& key,
                                                          const Check& check, const char* next) {
    nlohmann::json object;
    std::string problem;
    switch (Read(path, object, &problem)) {
        case FileState::Missing:
            return std::nullopt;
        case FileState::Unreadable:
            Refuse(SaveRefusal::Unreadable, problem, problem);
            return std::nullopt;
        case FileState::Corrupt:
            SetAside(path, key, problem, next);
            return std::nullopt;
        case FileState::Good:
            break;
    }
    auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (!it->is_string()) {
        problem = "holds a \"" + key + "\" that is not a string";
    } else if (Verdict verdict = check(it->get<std::string>()); verdict.newer) {
        const std::string what =
            path.string() + " holds a \"" + key + "\" from a newer version of the game (" + verdict.problem + ")";
        Refuse(SaveRefusal::NewerRecord, what, what);
        return std::nullopt;
    } else if (!verdict.problem.empty()) {
        problem = "holds an unusable \"" + key + "\" (" + verdict.problem + ")";
    }
    if (problem.empty()) return it->get<std::string>();
    SetAside(path, key, problem, next);
    return std::nullopt;
}

std::optional<std::string> FileSaveStore::LoadChecked(const std::string& key, const Check& check) {
    // A missing file or key, as well as a damaged one, leads on to the backup.
    if (auto value = LoadCheckedFrom(FilePath(), key, check, "; trying the backup")) return value;
    // The backup is older than what the file holds, or may hold.
    if (refusal_ != SaveRefusal::None) return std::nullopt;
    return LoadCheckedFrom(BackupPath(), key, check, "");
}

// Only the first failure in a row is a warning, so that frequent saves do not flood the log; a
// fully written save clears the flag.
void FileSaveStore::WarnSaveFailure(const std::string& message) {
    if (saveFailing_) {
        eng::Log::Debug(message);
        return;
    }
    saveFailing_ = true;
    eng::Log::Warning(message);
}

// Any JSON type counts as present here, even one Load would turn down.
bool FileSaveStore::HasKey(const std::string& key) {
    nlohmann::json object;
    return Read(object) == FileState::Good && object.contains(key);
}

bool FileSaveStore::Save(const std::string& key, const std::string& value) {
    std::string error;
    // Comes first because the lock file lives in this folder, which must exist before TakeLock.
    if (!folder_.Ensure(error)) {
        eng::Log::Warning("Save data: " + error + "; \"" + key + "\" was not saved");
        return false;
    }
    if (refusal_ != SaveRefusal::None) {
        eng::Log::Debug("Save data: \"" + key + "\" was not saved: " + refusalDetail_);
        return false;
    }
    if (!TakeLock()) {
        eng::Log::Debug("Save data: \"" + key + "\" was not saved: the data folder is not this program's");
        return false;
    }
    const auto path = FilePath();
    nlohmann::json object;
    std::string readError;
    // Read afresh so that the other keys are carried over into the new text.
    switch (Read(path, object, &readError)) {
        case FileState::Unreadable:
            // Writing now would throw away the other keys we could not read.
            WarnSaveFailure("Save data: " + readError + "; \"" + key + "\" was not saved");
            return false;
        case FileState::Corrupt:
            eng::Log::Warning("Save data: " + path.string() + " " + readError);
            // The reason was just logged, so no `problem` is passed. Once the file is moved,
            // `object` is empty and the new file holds this key alone.
            if (!SetAside(path, key)) return false;
            break;
        case FileState::Missing:
        case FileState::Good:
            break;
    }
    // What the file held, for the backup: a good file only, so that a corrupt one
    // never replaces the backup.
    const std::string previous = object.empty() ? std::string() : object.dump();
    object[key] = value;
    std::string text;
    try {
        // dump throws on invalid UTF-8; this happens before either write, so both files stay as
        // they were.
        text = object.dump();
    } catch (const nlohmann::json::type_error&) {
        eng::Log::Warning("Save data: \"" + key + "\" was not saved: the key or value is not valid UTF-8");
        return false;
    }
    // An unchanged value writes nothing, which also keeps the backup from becoming a copy of the
    // current file.
    if (text == previous) return true;
    // Backup first: a crash between the two writes leaves the old file in both.
    // The record matters more than its backup: one that cannot be kept (a full
    // disk, a folder in its place) does not stop the save.
    std::string backupError;
    // Going from {"a":"1"} to {"a":"2"}, the backup gets the first and the file the second. With
    // nothing previous, the existing backup is left alone and counts as kept.
    const bool backupKept =
        previous.empty() || WriteFileAtomically(BackupPath(), previous, backupError, calls_) != WriteResult::Failed;
    const WriteResult written = WriteFileAtomically(path, text, error, calls_);
    // Backup trouble is told only when the record itself was saved; a failed save has its own
    // message below. It warns once, then logs at debug level until a backup is kept again.
    if (written != WriteResult::Failed) {
        if (!backupKept && !backupFailing_) {
            backupFailing_ = true;
            eng::Log::Warning("Save data: \"" + key + "\" was saved, but the backup could not be kept: " + backupError);
        } else if (!backupKept) {
            eng::Log::Debug("Save data: the backup could not be kept: " + backupError);
        }
        if (backupKept) backupFailing_ = false;
    }
    switch (written) {
        case WriteResult::Written:
            saveFailing_ = false;
            return true;
        // The new text is in place, so this counts as saved, but saveFailing_ stays set until a
        // write is fully stored.
        case WriteResult::NotDurable:
            WarnSaveFailure("Save data: \"" + key + "\" was saved, but " + error);
            return true;
        case WriteResult::Failed:
            break;
    }
    WarnSaveFailure("Save data: " + error + "; \"" + key + "\" was not saved");
    return false;
}

}  // namespace game
