#pragma once
// The system calls through which the data folder's files are written. The game
// uses the real ones; a test puts in one that fails part-way (a disk that fills
// up mid-line, a folder that cannot be flushed) to show what the writer does then.

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

namespace game {

struct FileCalls {
    std::function<ssize_t(int fd, const void* data, size_t size)> write = [](int fd, const void* data, size_t size) {
        return ::write(fd, data, size);
    };
    std::function<int(int fd)> fsync = [](int fd) { return ::fsync(fd); };
};

}  // namespace game
