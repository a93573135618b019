#pragma once
// The one place that decides where the game keeps its files (saves, settings,
// the event log): an explicit folder when one is given (tests, the headless
// runner's --data-dir), else $XDG_DATA_HOME/stackstead, else
// ~/.local/share/stackstead. The folder is made when something is first written.

#include <filesystem>
#include <string>

#include "game/core/FileCalls.h"

namespace game {

class DataFolder {
public:
    // An empty `overridePath` means "resolve from the environment".
    explicit DataFolder(std::filesystem::path overridePath = {}, bool scratch = false);

    // Empty when no folder could be resolved (no override, no usable
    // XDG_DATA_HOME, no HOME); every write then fails with a warning.
    const std::filesystem::path& Path() const { return path_; }
    // A file directly inside the folder. `fileName` is a fixed name chosen by the
    // game, never outside input.
    std::filesystem::path File(const std::string& fileName) const;
    // Makes the folder (and its parents) if needed. On failure `error` says why.
    bool Ensure(std::string& error) const;

    // A folder the program made for this run alone (scripted runs), or one out
    // of the player's reach (a browser's storage): nobody can have put settings
    // in it, so their absence is not the player's problem.
    bool IsScratch() const { return scratch_; }

    // What the environment alone resolves to.
    static std::filesystem::path FromEnvironment();

private:
    std::filesystem::path path_;
    bool scratch_ = false;
};

enum class WriteResult {
    Written,
    NotDurable,  // in place, but the folder could not be flushed: `error` says so
    Failed,      // the file is as it was
};

// Writes `contents` to `path` so that the file holds either its old contents or
// the new ones in full, whatever happens during the write: a temporary file of
// its own next to it is written and flushed to disk, then renamed over it, and
// the folder is flushed.
WriteResult WriteFileAtomically(const std::filesystem::path& path, const std::string& contents, std::string& error,
                                const FileCalls& calls = {});

// Whole-file read. Returns false with `error` set when the file exists but cannot
// be read; `exists` tells the two "nothing read" cases apart.
bool ReadFile(const std::filesystem::path& path, std::string& contents, bool& exists, std::string& error);

}  // namespace game
