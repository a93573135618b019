/*
 * Turns each report into a numbered, timed JSON line, appends it to the log file and keeps the
 * report in a bounded queue until TakeEvents empties it. Record drives this: Append opens the file
 * afresh for each line, and DropTornTail runs before the first line and again whenever the state
 * of the file's end is in doubt. A file failure goes no further than Record, which queues the
 * report all the same.
 */
#include "game/core/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"

namespace game {

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
    // What is left of the milliseconds since the epoch after whole seconds: 1700000000123 gives
    // 123, printed as ".123Z", since strftime has no field for them.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    char millis[8];
    std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms));
    return std::string(buf) + millis;
}
}  // namespace

void EventLog::Record(nlohmann::json event) {
    // Counts from 1 for each log object, so numbers repeat in a file that several runs append to.
    // A line that could not be written leaves a gap there.
    event["seq"] = nextSeq_++;
    event["time"] = UtcNow();
    // Names come from game code; a stray byte must not cost the report.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    eng::Log::Debug("Event: " + line);
    std::string error;
    // Append stands first in the condition so that it is tried for every report, even after the
    // one warning has been given.
    if (!Append(line, error) && !warned_) {
        warned_ = true;
        eng::Log::Warning("Event log: " + error + "; reports are kept in memory only");
    }
    pending_.push_back(std::move(event));
    if (pending_.size() > kMemoryLimit) pending_.pop_front();
}

std::vector<nlohmann::json> EventLog::TakeEvents() {
    std::vector<nlohmann::json> out(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    return out;
}

bool EventLog::DropTornTail(int fd, std::string& error) {
    const auto path = FilePath();
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = "cannot read the size of " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    const off_t end = st.st_size;
    off_t keep = 0;  // the length up to and with the last newline
    char block[4096];
    // Back from the end a block at a time; almost always the last byte settles it.
    for (off_t at = end; at > 0;) {
        // A file of 10000 bytes is read as 5904 to 10000, then 1808 to 5904, then 0 to 1808,
        // stopping at the first block that holds a newline.
        const off_t from = std::max<off_t>(0, at - static_cast<off_t>(sizeof block));
        const ssize_t n = ::pread(fd, block, static_cast<size_t>(at - from), from);
        if (n != at - from) {
            error = "cannot read " + path.string() + ": " + (n < 0 ? std::strerror(errno) : "short read");
            return false;
        }
        const char* newline = nullptr;
        // p stands one past the byte it tests, so `newline` ends up just after the last '\n'. In
        // "ab\ncd" that is offset 3: three bytes are kept and two are cut.
        for (const char* p = block + n; p > block && !newline; --p)
            if (p[-1] == '\n') newline = p;
        if (newline) {
            keep = from + (newline - block);
            break;
        }
        at = from;
    }
    // True for an empty file as well. A file without any newline has keep 0 and is emptied.
    if (keep == end) return true;
    if (::ftruncate(fd, keep) != 0) {
        error = "cannot cut the torn last line off " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    eng::Log::Warning("Event log: dropped a torn last line of " + std::to_string(end - keep) + " bytes from " +
                      path.string());
    return true;
}

bool EventLog::Append(const std::string& line, std::string& error) {
    if (!folder_.Ensure(error)) return false;
    const auto path = FilePath();
    // Read access is for DropTornTail; O_APPEND puts each write at the current end, also after a
    // cut.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    bool ok = tailChecked_ || DropTornTail(fd, error);
    tailChecked_ = ok;
    if (ok) {
        // One write of the whole line, so that it is never interleaved with another
        // writer's and is either all there or taken back.
        const std::string whole = line + '\n';
        ssize_t n;
        do {
            // A write that fails with EINTR has put nothing in the file, so repeating it cannot
            // double the line.
            n = calls_.write(fd, whole.data(), whole.size());
        } while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(whole.size())) {
            ok = false;
            error = "cannot write " + path.string() + ": " +
                    (n < 0 ? std::strerror(errno)
                           : "only " + std::to_string(n) + " of " + std::to_string(whole.size()) + " bytes went");
            struct stat st {};
            // The part written is the last n bytes: if 40 of 100 bytes went and the size is now
            // 1040, the file goes back to 1000.
            if (n > 0 && (::fstat(fd, &st) != 0 || ::ftruncate(fd, st.st_size - n) != 0)) {
                error += ", and the part written cannot be taken back: " + std::string(std::strerror(errno));
                tailChecked_ = false;  // look again before the next line
            }
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace game
