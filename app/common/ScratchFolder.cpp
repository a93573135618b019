/*
 * Makes a uniquely named folder under the system's temporary folder and removes it with everything
 * in it when the object dies, unless it is to be kept.
 */
#include "app/common/ScratchFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace stackstead {

ScratchFolder::~ScratchFolder() {
    if (path_.empty() || keep_) return;
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool ScratchFolder::Create(const std::string& prefix, std::string& error) {
    if (made()) {
        error = "a scratch folder was already made at " + path_.string();
        return false;
    }
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error = "no temporary folder for a scratch data folder (" + ec.message() + "); give one with --data-dir";
        return false;
    }
    // mkdtemp replaces the six X's in place, so `pattern` holds the real path afterwards.
    std::string pattern = (temp / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a scratch data folder in " + temp.string() + " (" + std::strerror(errno) +
                "); give one with --data-dir";
        return false;
    }
    path_ = pattern;
    return true;
}

}  // namespace stackstead
