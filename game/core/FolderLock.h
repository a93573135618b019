#pragma once
// An advisory lock on a file in the data folder, held for as long as the object
// lives, so that two running copies of the game never both write their progress
// there. It is a flock: per open file, released by the system when the program
// ends however it ends, so a crash leaves no stale lock behind.

#include <string>

#include "game/core/DataFolder.h"

namespace game {

class FolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    enum class State { Unlocked, Held, InUse };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Takes the lock if it is not held yet. InUse when another holder has it;
    // Unlocked, with `error` set, when the lock file cannot be made or locked. The
    // folder must exist.
    State Acquire(const DataFolder& folder, std::string& error);
    State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unlocked;
};

}  // namespace game
