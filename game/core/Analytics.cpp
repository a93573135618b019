/*
 * Turns the calls of two analytics services into event log records, told apart by their "sdk"
 * field. The level reports share one private method, which the wrappers in the header call with
 * the event's name.
 */
#include "game/core/Analytics.h"

#include "engine/core/Log.h"

namespace game {

// The result is written to the log as "status", so changing a name changes the log's format.
const char* ProgressionStatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
        // Leaves the switch for the shared return, which also catches a value outside the enum.
        case ProgressionStatus::Undefined:
            break;
    }
    return "Undefined";
}

void LocalAnalytics::Initialize() { log_.Record({{"sdk", "analytics"}, {"event", "Initialize"}}); }

void LocalAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression) {
    log_.Record({{"sdk", "analytics"},
                 {"event", "Progression"},
                 {"status", ProgressionStatusName(status)},
                 {"name", progression}});
}

void LocalPublisherAnalytics::GameStart() { log_.Record({{"sdk", "publisher"}, {"event", "GameStart"}}); }

void LocalPublisherAnalytics::Level(const char* event, int level, int attempt) {
    log_.Record({{"sdk", "publisher"}, {"event", event}, {"level", level}, {"attempt", attempt}});
}

void LocalPublisherAnalytics::HideDebugOverlay() { eng::Log::Debug("Publisher analytics: no debug overlay to hide"); }

}  // namespace game
