// stackstead-bot: a scripted player that plays the village from no save through
// the tutorial, the first tower and the first waves with touches alone, and
// reports how long each took. `--help` lists the options.

#include <unistd.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "app/bot/BotPlayer.h"
#include "app/bot/BotSession.h"
#include "app/common/GameApp.h"
#include "app/common/Options.h"
#include "app/common/ScratchFolder.h"
#include "engine/core/Log.h"

namespace {

// Builds the parser that main reads. The ranges and choices declared here are what main relies on
// when it converts values without checking them again, so widening one means looking at its use
// there.
stackstead::Options BotOptions() {
    stackstead::Options o(
        "usage: stackstead-bot [OPTION]...\n"
        "Plays the game from no save with touches alone, as a new player would, at a fixed frame delta\n"
        "and as fast as the machine allows; prints when the tutorial ended, the first plot and tower rose\n"
        "and each wave was won.",
        "Without --data-dir the run starts from no save in a scratch folder, removed at exit unless\n"
        "--keep-data. The game's log shows warnings and errors unless --log is given.\n"
        "exit status: 0 when the waves asked for were won, 1 when the scene cannot start, 2 for bad\n"
        "options or a --timeline or --summary that could not be written to the end, 3 when the time ran\n"
        "out first, 4 at a dead end (nothing rose for --dead-end seconds).\n");
    stackstead::DeclareGameOptions(o);
    // No default value is passed here, unlike for the other numbers, so main has to supply 1/60
    // itself when the option is absent.
    o.Real("--dt", "SECONDS", 0.001, 0.1, "the frame delta (default 1/60)")
        .Real("--minutes", "M", 0.01, 1000, "simulated minutes at most", "60")
        .Whole("--waves", "N", 0, 1000, "stop once N waves are won; 0 plays out the minutes", "10")
        .Real("--dead-end", "SECONDS", 1, 100000, "simulated seconds without any rise that end the run", "300")
        .Choice("--profile", "WHO", {"good", "one-tower", "tools-first", "hoarder"},
                "how it plays: well; never a second tower; after the tutorial, two levels of every tool before any "
                "building; never "
                "selling or opening a chest",
                "good")
        .Text("--timeline", "FILE",
              "a CSV row every simulated second: counts, stack, levels, wave, the wave's furthest enemy, gems "
              "spent, coins by source, events")
        .Text("--summary", "FILE", "the milestones as JSON")
        .Flag("--progress", "draw the progress bar even when standard error is no terminal")
        .Flag("--no-progress", "no progress bar")
        .Flag("--trace", "print each change of what the bot is doing, with the time and its place");
    return o;
}

}  // namespace

// Runs in three stages: options become a SessionConfig, one BotSession plays it to an Outcome, and
// the outcome becomes reports and an exit status. Contradictory options are refused before a
// scratch folder is made or the log sink is replaced.
int main(int argc, char** argv) {
    using namespace stackstead;
    Options o = BotOptions();
    // A status here means the program ends at once with that value; without one, parsing succeeded
    // and the run goes on.
    if (auto status = o.ParseOrExit(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr))
        return *status;
    if (o.Given("--input")) return Options::Fail(std::cerr, "--input: the bot makes its own touches");
    if (o.Given("--keep-data") && o.Given("--data-dir"))
        return Options::Fail(std::cerr,
                             "--keep-data keeps a scratch folder; a folder given with --data-dir is always kept");
    if (o.Given("--progress") && o.Given("--no-progress"))
        return Options::Fail(std::cerr, "--progress and --no-progress do not go together");

    bot::SessionConfig config;
    ReadGameOptions(o, config.game);
    config.frameDelta = o.Given("--dt") ? o.RealOf("--dt") : 1.0 / 60;
    config.trace = o.Given("--trace");
    // Dereferenced unchecked because the option accepts only its four listed names; a name added
    // to that list must also be known to ProfileNamed.
    config.profile = *bot::ProfileNamed(o.TextOf("--profile"));
    config.maxSeconds = o.RealOf("--minutes") * 60;
    // The cast cannot overflow, since the option stops at 1000.
    config.wavesWanted = static_cast<int32_t>(o.WholeOf("--waves"));
    config.deadEndSeconds = o.RealOf("--dead-end");
    config.timelinePath = o.TextOf("--timeline");
    // An explicit --progress wins, then --no-progress; with neither, the bar appears only when
    // standard error is a terminal.
    config.progress = o.Given("--progress") || (!o.Given("--no-progress") && isatty(STDERR_FILENO));
    // Bounds the frames of the whole run: the default 60 minutes at 1/60 is 3600 / (1/60) = 216000
    // frames, while 1000 minutes at 0.001 would be 60 million.
    if (config.maxSeconds / config.frameDelta > static_cast<double>(kMaxFrames))
        return Options::Fail(std::cerr, "--minutes: " + o.TextOf("--minutes") + " at a frame delta of " +
                                            o.TextOf("--dt") + " is more than " + std::to_string(kMaxFrames) +
                                            " frames");

    // Declared before the session, so it is destroyed after it and the data folder outlasts
    // everything that uses it.
    ScratchFolder scratch;
    if (config.game.dataDir.empty()) {
        std::string error;
        if (!scratch.Create("stackstead-bot", error)) {
            std::cerr << error << "\n";
            return 1;
        }
        // Decided before the session starts, so a run that fails to start follows --keep-data as
        // well.
        scratch.Keep(o.Given("--keep-data"));
        config.game.dataDir = scratch.path();
        config.game.scratchData = true;
        if (scratch.kept()) std::cerr << "data folder (kept): " << scratch.path().string() << "\n";
    }
    config.game.assets = FindAssets(config.game.assets, argv[0]);

    eng::StderrLogSink sink(o.Given("--log") ? LogLevelOf(o) : eng::LogLevel::Warning);
    eng::LogSink* previous = eng::Log::Sink();
    // Installed before the session is built so that messages from its construction are filtered
    // too. The sink is a local that outlives the session, and the previous one is put back as soon
    // as Run returns.
    eng::Log::SetSink(&sink);
    bot::BotSession session(config);
    const bot::Outcome outcome = session.Run(std::cerr);
    eng::Log::SetSink(previous);

    switch (outcome) {
        case bot::Outcome::StartFailed:
            std::cerr << "cannot start scene '" << config.game.scene << "': " << session.message() << "\n";
            return 1;
        case bot::Outcome::ReportFailed:
            std::cerr << session.message() << "\n";
            return 2;
        // Won, timed-out and dead-end runs all go on to the summary and the files; only the two
        // failures above skip them.
        default:
            break;
    }
    session.report().PrintSummary(std::cout, session.message(), session.simulatedSeconds(), session.wallSeconds());
    std::string error;
    // Checked before the outcome is turned into a status, so a timeline that could not be
    // completed gives 2 even when the run itself would have given 3 or 4.
    if (!session.report().CloseTimeline(error)) {
        std::cerr << error << "\n";
        return 2;
    }
    if (o.Given("--summary") &&
        !session.report().WriteSummary(o.TextOf("--summary"), session.message(), session.simulatedSeconds(),
                                       session.wallSeconds(), error)) {
        std::cerr << error << "\n";
        return 2;
    }
    if (outcome == bot::Outcome::DeadEnd) return 4;
    if (outcome == bot::Outcome::TimeUp) return 3;
    return 0;
}
