#include "game/core/EventLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/Log.h"

namespace game {

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t secs = system_clock::to_time_t(now);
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
    event["seq"] = nextSeq_++;
    event["time"] = UtcNow();
    // Names come from game code; a stray byte must not cost the report.
    const std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    eng::Log::Debug("Event: " + line);
    std::string error;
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

bool EventLog::Append(const std::string& line, std::string& error) {
    if (!folder_.Ensure(error)) return false;
    const auto path = FilePath();
    std::ofstream out(path, std::ios::app | std::ios::binary);
    if (!out) {
        error = "cannot open " + path.string();
        return false;
    }
    out << line << '\n';
    out.flush();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace game
