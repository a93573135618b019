#pragma once
// One run of the scripted player on the real game: starts the scene from the
// given data folder, lets the bot act at a fixed frame delta as fast as the
// machine allows, samples the report every simulated second and watches for a
// dead end, until the waves asked for are won, the time runs out or it is stuck.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/bot/BotPlayer.h"
#include "app/bot/BotReport.h"
#include "app/common/GameApp.h"

namespace stackstead::bot {

struct SessionConfig {
    GameOptions game;
    double frameDelta = 1.0 / 60;
    double maxSeconds = 3600;     // simulated
    int32_t wavesWanted = 10;     // stop once this many are won; 0: run out the time
    double deadEndSeconds = 300;  // simulated seconds without a rise that end the run
    std::string timelinePath;     // empty: none
    bool progress = false;        // a bar on `progressOut`
    bool trace = false;           // each change of what the bot does, on `progressOut`
    Profile profile = Profile::Good;
};

enum class Outcome { Done, TimeUp, DeadEnd, StartFailed, ReportFailed };

class BotSession {
public:
    explicit BotSession(SessionConfig config) : config_(std::move(config)) {}

    // Plays the run; `progressOut` gets the bar when asked for.
    Outcome Run(std::ostream& progressOut);

    const BotReport& report() const { return report_; }
    BotReport& report() { return report_; }
    // The words for the outcome: what was reached, or where it is stuck.
    const std::string& message() const { return message_; }
    double simulatedSeconds() const { return simulated_; }
    double wallSeconds() const { return wall_; }

private:
    SessionConfig config_;
    BotReport report_;
    std::string message_;
    double simulated_ = 0;
    double wall_ = 0;
};

}  // namespace stackstead::bot
