#include "game/core/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace game {

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

FolderLock::State FolderLock::Acquire(const DataFolder& folder, std::string& error) {
    if (state_ == State::Held) return state_;
    const auto path = folder.File(kFileName);
    if (path.empty()) {
        error = "no data folder to lock";
        return state_ = State::Unlocked;
    }
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A flock needs no write access: a lock file left read-only (or a folder in
    // its place) still locks when opened for reading.
    if (fd_ < 0) fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot open the lock file " + path.string() + ": " + std::strerror(errno);
        return state_ = State::Unlocked;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return state_ = State::Held;
    if (errno == EWOULDBLOCK) return state_ = State::InUse;
    error = "cannot lock " + path.string() + ": " + std::strerror(errno);
    return state_ = State::Unlocked;
}

}  // namespace game
