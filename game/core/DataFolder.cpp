/*
 * Resolves the game's data folder, creates it on demand, and reads and replaces whole files. The
 * path is settled once in the constructor, and an empty path means that no folder was found.
 * Failures come back as a return value with a message in `error`. The write and flush calls go
 * through FileCalls, while opening, closing and renaming use the system directly.
 */
#include "game/core/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace game {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFolderName = "stackstead";

// Only absolute values count: a relative XDG_DATA_HOME is to be ignored, and a
// relative HOME would make the folder depend on the working directory.
fs::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all come back as an empty path, which callers read as "try
    // the next source".
    if (!value || !*value) return {};
    fs::path p(value);
    return p.is_absolute() ? p : fs::path{};
}

std::string ErrnoText() { return std::strerror(errno); }
}  // namespace

DataFolder::DataFolder(fs::path overridePath, bool scratch) : scratch_(scratch) {
    if (overridePath.empty()) {
        path_ = FromEnvironment();
    } else {
        // Made absolute now, so a later change of working directory does not move the folder. If
        // that fails, the path is kept as given.
        std::error_code ec;
        fs::path absolute = fs::absolute(overridePath, ec);
        path_ = ec ? overridePath : absolute;
    }
}

fs::path DataFolder::FromEnvironment() {
    // With XDG_DATA_HOME=/data the folder is /data/stackstead. With XDG_DATA_HOME=data and
    // HOME=/home/u, the relative value is skipped and the result is
    // /home/u/.local/share/stackstead.
    if (fs::path xdg = AbsoluteEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / kFolderName;
    if (fs::path home = AbsoluteEnv("HOME"); !home.empty()) return home / ".local" / "share" / kFolderName;
    return {};
}

// Joining onto an empty path would give a bare file name, relative to the working directory, so
// the result stays empty instead.
fs::path DataFolder::File(const std::string& fileName) const { return path_.empty() ? fs::path{} : path_ / fileName; }

bool DataFolder::Ensure(std::string& error) const {
    if (path_.empty()) {
        error = "no data folder (set XDG_DATA_HOME or HOME, or give a data folder)";
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(path_, ec)) return true;
    fs::create_directories(path_, ec);
    if (ec || !fs::is_directory(path_)) {
        error = "cannot create the data folder " + path_.string() + ": " + (ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}

WriteResult WriteFileAtomically(const fs::path& path, const std::string& contents, std::string& error,
                                const FileCalls& calls) {
    // A name of its own for every write: two programs on one folder, or two stores
    // in one, must never write through, or rename away, each other's file.
    std::string pattern = path.string() + ".tmp-XXXXXX";
    // mkostemp fills in the X's inside `pattern` itself, so the real name can be taken from it
    // afterwards. The file is created readable and writable by its owner only, and the rename
    // carries that mode over to `path`.
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write a temporary file next to " + path.string() + ": " + ErrnoText();
        return WriteResult::Failed;
    }
    const fs::path temp = pattern;
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = calls.write(fd, data, left);
        if (n < 0) {
            // A signal arrived before any byte was written; the same range is tried again.
            if (errno == EINTR) continue;
            error = "cannot write " + temp.string() + ": " + ErrnoText();
            ::close(fd);
            ::unlink(temp.c_str());
            return WriteResult::Failed;
        }
        // A write may take fewer bytes than asked: if 4 of 10 go out, the next call starts at byte
        // 4 with 6 left.
        data += n;
        left -= static_cast<size_t>(n);
    }
    // Closed whatever the flush says: a descriptor kept per failed save would run
    // the program out of them.
    const bool flushed = calls.fsync(fd) == 0;
    // close may overwrite errno, so the flush's code is saved here and put back before the message
    // is built.
    const int flushErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        if (!flushed) errno = flushErrno;
        error = "cannot flush " + temp.string() + ": " + ErrnoText();
        ::unlink(temp.c_str());
        return WriteResult::Failed;
    }
    // The temporary file sits in the same folder because rename cannot cross file systems. Its
    // contents are flushed first, so the new name never points at data still unwritten.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path.string() + ": " + ErrnoText();
        ::unlink(temp.c_str());
        return WriteResult::Failed;
    }
    // Make the rename itself durable; until then a power cut may bring back the
    // old contents.
    fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || calls.fsync(dirFd) != 0) {
        // The new contents are already in place here, hence NotDurable and no unlink. The message
        // is built before the close below, which could change errno.
        error = "replaced " + path.string() + " but cannot flush the folder " + dir.string() + ": " + ErrnoText() +
                "; a power cut may bring back the old contents";
        if (dirFd >= 0) ::close(dirFd);
        return WriteResult::NotDurable;
    }
    ::close(dirFd);
    return WriteResult::Written;
}

bool ReadFile(const fs::path& path, std::string& contents, bool& exists, std::string& error) {
    contents.clear();
    std::error_code ec;
    // A missing file does not set `ec`; it is set when the status cannot be determined, such as a
    // parent folder that denies access.
    exists = fs::exists(path, ec);
    if (ec) {
        error = "cannot reach " + path.string() + ": " + ec.message();
        return false;
    }
    // A missing file counts as success, with `contents` empty and `exists` false.
    if (!exists) return true;
    if (!fs::is_regular_file(path, ec)) {
        error = "cannot read " + path.string() + ": not a regular file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string() + ": " + ErrnoText();
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    contents = buffer.str();
    return true;
}

}  // namespace game
