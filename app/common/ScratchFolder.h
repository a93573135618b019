#pragma once
// A new empty folder under the system's temporary folder for one run's save data,
// so that scripted and timed runs start from no save and never write into the
// player's own. It is removed with everything in it when the object goes, unless
// kept.

#include <filesystem>
#include <string>

namespace stackstead {

class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Makes `prefix`-XXXXXX under the temporary folder; false with `error` when it
    // cannot. Only one folder per object.
    bool Create(const std::string& prefix, std::string& error);
    const std::filesystem::path& path() const { return path_; }
    bool made() const { return !path_.empty(); }
    // A kept folder outlives the object.
    void Keep(bool keep) { keep_ = keep; }
    bool kept() const { return keep_; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace stackstead
