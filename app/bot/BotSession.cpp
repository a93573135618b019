/*
 * Plays one run in a single loop of fixed-length frames and says how it ended. On every fourth
 * frame the world is read into one view, the bot acts on it, and the report looks at that same
 * view; then the game moves on by a frame. Simulated time is worked out from the frame number, so
 * the machine's speed does not change it. A run ends on a failed start, enough waves won, a dead
 * end or the last frame.
 */
#include "app/bot/BotSession.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/bot/BotPlayer.h"
#include "app/bot/DeadEndDetector.h"
#include "app/bot/WorldView.h"
#include "engine/input/InputSystem.h"

namespace stackstead::bot {

namespace {

// Frames between two looks: a person's reactions, and the read is not free.
constexpr int kThinkFrames = 4;

void DrawBar(std::ostream& out, double simulated, double total, int32_t waves, int32_t wanted,
             const std::string& doing) {
    constexpr int kWidth = 30;
    // With a number of waves wanted the bar fills by waves won, otherwise by time: 5 of 10 waves
    // fill 15 of the 30 cells.
    const double share = wanted > 0 ? static_cast<double>(waves) / wanted : simulated / total;
    const int filled = static_cast<int>(std::min(1.0, share) * kWidth);
    std::string bar(static_cast<size_t>(filled), '#');
    bar.resize(kWidth, '.');
    const int s = static_cast<int>(simulated);
    // Cut or padded to exactly 40 characters, because the carriage return writes over the old line
    // and a shorter text would leave the tail of a longer one standing.
    std::string what = doing.substr(0, 40);
    what.resize(40, ' ');
    out << "\r[" << bar << "] " << s / 60 << ":" << (s % 60 < 10 ? "0" : "") << s % 60 << " wave " << waves << " "
        << what << std::flush;
}

}  // namespace

Outcome BotSession::Run(std::ostream& progressOut) {
    const auto wallStart = std::chrono::steady_clock::now();
    auto finish = [&](Outcome outcome, std::string message) {
        wall_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        message_ = std::move(message);
        if (config_.progress) progressOut << "\n";
        return outcome;
    };
    std::string error;
    if (!config_.timelinePath.empty() && !report_.OpenTimeline(config_.timelinePath, error))
        return finish(Outcome::ReportFailed, error);

    GameApp app;
    if (!app.Start(config_.game, error)) return finish(Outcome::StartFailed, error);
    if (std::string missing = WorldView::MissingObjects(app.world()); !missing.empty())
        return finish(Outcome::StartFailed, missing);
    if (std::string missing = WorldView::MissingObjects(app.world()); !missing.empty())
        return finish(Outcome::StartFailed, missing);
    const eng::Vec2 screen = eng::InputSystem::Of(app.world()).screenSize();
    BotPlayer player(app.fingers(), screen, config_.profile);
    DeadEndDetector deadEnd(config_.deadEndSeconds);
    WorldView view;

    const auto frameDelta = static_cast<float>(config_.frameDelta);
    // Rounded up, so a part frame is played whole: 1 s at 0.3 s a frame makes 4 frames.
    const auto maxFrames = static_cast<uint64_t>(std::ceil(config_.maxSeconds / config_.frameDelta));
    int64_t nextRow = 0;
    std::string lastDoing;
    for (uint64_t frame = 0; frame < maxFrames; ++frame) {
        simulated_ = static_cast<double>(frame) * config_.frameDelta;
        if (frame % kThinkFrames == 0) {
            view.Read(app.world());
            player.Act(view, simulated_);
            if (config_.trace && player.Doing() != lastDoing) {
                lastDoing = player.Doing();
                char at[96];
                std::snprintf(at, sizeof at, "%8.2f (%6.1f, %6.1f) stack %d/%d: ", simulated_, view.player.x,
                              view.player.y, view.stackUsed, view.stackCapacity);
                progressOut << at << lastDoing << "\n";
            }
            // Handed over before this look's row is written, so an event does not slip to a later
            // row.
            for (const std::string& e : player.TakeEvents())
                report_.Note(e);
            report_.Observe(view, simulated_);
            const auto& won = report_.milestones().waveWon;
            if (config_.wavesWanted > 0 && static_cast<int32_t>(won.size()) >= config_.wavesWanted) {
                // Returning here skips the regular row below, so the last one is written first. A
                // win at 10.5 s goes out as row 11, as row 10 is already written.
                report_.Row(view, nextRow);
                app.Quit();
                return finish(Outcome::Done, "won " + std::to_string(won.size()) + " waves");
            }
            if (simulated_ >= static_cast<double>(nextRow)) {
                report_.Row(view, nextRow);
                if (config_.progress && nextRow % 5 == 0)
                    DrawBar(progressOut, simulated_, config_.maxSeconds, static_cast<int32_t>(won.size()),
                            config_.wavesWanted, player.Doing());
                if (deadEnd.Observe(view, simulated_)) {
                    app.Quit();
                    return finish(Outcome::DeadEnd, "dead end: nothing rose for " +
                                                        std::to_string(static_cast<int>(config_.deadEndSeconds)) +
                                                        " s; " + DeadEndDetector::Describe(view, player.Doing()));
                }
                ++nextRow;
            }
        }
        app.Frame(frameDelta);
    }
    // Inside the loop this held the start of the last frame; now it is the end: 1.2 s, not 0.9 s,
    // for 4 frames of 0.3 s.
    simulated_ = static_cast<double>(maxFrames) * config_.frameDelta;
    app.Quit();
    const size_t won = report_.milestones().waveWon.size();
    // Reaching the last frame falls short only when waves were asked for; without a goal it counts
    // as Done.
    if (config_.wavesWanted > 0)
        return finish(Outcome::TimeUp, "time up after " + std::to_string(won) + " of " +
                                           std::to_string(config_.wavesWanted) + " waves; " +
                                           DeadEndDetector::Describe(view, player.Doing()));
    return finish(Outcome::Done, "ran the time out with " + std::to_string(won) + " waves won");
}

}  // namespace stackstead::bot
