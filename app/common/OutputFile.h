#pragma once
// Files the programs write (recordings, hashes, screenshots, the bot's timeline
// and summary) count as written only when every byte reached the file: a stream
// keeps what it is given in a buffer, so a full disk (or /dev/full) shows only at
// the flush or the close. Both are checked, and a failure is the caller's error.

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

namespace stackstead {

// Flushes and closes `out`; true when nothing written to it was lost. A stream
// never opened counts as fine.
inline bool CloseChecked(std::ofstream& out) {
    if (!out.is_open()) return !out.bad();
    out.flush();
    const bool flushed = static_cast<bool>(out);
    out.close();
    return flushed && !out.fail();
}

// Replaces `path` with `bytes`; false with `error` ("cannot write WHAT PATH: why")
// when the file cannot be opened or any of it is not written.
inline bool WriteWholeFile(const std::string& path, std::string_view bytes, const std::string& what,
                           std::string& error) {
    errno = 0;
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out && CloseChecked(out)) return true;
    error = "cannot write " + what + " " + path + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    return false;
}

}  // namespace stackstead
