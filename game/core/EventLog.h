#pragma once
// The local record of every report the game makes to its analytics, ads and
// attribution services. Nothing leaves the device: each report becomes one JSON
// line in events.jsonl in the data folder and one debug line in the engine log,
// and is kept in memory until someone takes it (tests, the console).

#include <cstddef>
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/core/DataFolder.h"

namespace game {

class EventLog {
public:
    static constexpr const char* kFileName = "events.jsonl";
    // Reports not taken yet beyond this many are dropped from memory (oldest
    // first); the file keeps them all.
    static constexpr size_t kMemoryLimit = 4096;

    explicit EventLog(DataFolder folder, FileCalls calls = {}) : folder_(std::move(folder)), calls_(std::move(calls)) {}

    // `event` is an object naming at least "sdk" and "event"; "seq" and "time"
    // are added. A file that cannot be written gives one warning per log; the
    // report is still kept in memory. Each line goes to the file whole or not at
    // all: a write cut short (a full disk) is taken back to the last newline, and
    // a torn last line that an earlier run left is cut off before the next one.
    void Record(nlohmann::json event);

    // The reports recorded since the last call, oldest first.
    std::vector<nlohmann::json> TakeEvents();

    std::filesystem::path FilePath() const { return folder_.File(kFileName); }

private:
    bool Append(const std::string& line, std::string& error);
    // Cuts a last line without its newline off the file open at `fd`.
    bool DropTornTail(int fd, std::string& error);

    DataFolder folder_;
    FileCalls calls_;
    bool tailChecked_ = false;  // the file ends with a newline, as far as this log knows
    std::deque<nlohmann::json> pending_;
    long long nextSeq_ = 1;
    bool warned_ = false;
};

}  // namespace game
