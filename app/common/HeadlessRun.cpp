// The headless runner: runs a scene without a window at a fixed frame delta and
// prints the log, or with --console answers commands line by line (Console.cpp).
// For playthroughs, bug reports and balance checks.

#include "app/common/HeadlessRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/common/Options.h"
#include "app/common/OutputFile.h"
#include "app/common/QuitSignals.h"
#include "app/common/ScratchFolder.h"
#include "app/common/StateHash.h"
#include "app/common/TouchScript.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/core/SceneNames.h"

namespace stackstead {

namespace {
// The ranges declared here are relied on further down: at least one frame, a delta that is never
// zero and a delta of at most 0.25 s, so that `RunHeadless` can divide by it and no frame crosses
// two whole seconds.
Options HeadlessOptions() {
    Options o(
        "usage: stackstead-headless [OPTION]...\n"
        "Runs a scene without a window at a fixed frame delta and prints the log on standard error;\n"
        "with --console it answers commands instead, one JSON line each on standard output.",
        std::string("Without --data-dir every run starts from no save in a scratch folder, removed at exit\n"
                    "unless --keep-data. A recording replays with the same --scene, --seed, --dt and --screen.\n"
                    "exit status: 0, 1 when the scene cannot start, 2 for bad options or an output (--record,\n"
                    "--hashes) that could not be written to the end, 3 when a console command failed, 128 + the\n"
                    "signal's number after Ctrl+C or SIGTERM (which end the run as its end would, saving first).\n\n") +
            Console::Help());
    DeclareGameOptions(o);
    o.Whole("--frames", "N", 1, kMaxFrames, "frames to run; without it, --seconds decides")
        .Real("--seconds", "S", 0.001, 1000000, "game seconds to run, rounded to whole frames", "3")
        .Real("--dt", "SECONDS", 0.0001, 0.25, "the frame delta (default 1/60)")
        .Size("--screen", 16, 16384, "the screen touches land on, in pixels", "1080x1920")
        .OptionalText("--console", "FILE", "commands from FILE, or standard input without it")
        .Text("--record", "FILE", "writes the run's touches, steps and changes as a console script that replays it")
        .Text("--hashes", "FILE",
              "writes '<second> <hash>' after each second of the run: a fingerprint of the game's state, "
              "equal for equal runs")
        .Flag("--time-frames",
              "prints the mean and worst time of a frame's update on standard output at the end: a figure for "
              "comparing builds on one machine (the browser's toolchain under node against this one), never the "
              "same twice");
    return o;
}
}  // namespace

int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
    return RunHeadless(args, in, out, std::cerr);
}

// Works in stages whose order matters: settle the options, open the files, install the log sink,
// start the game, run it by console or by frame count, then close the outputs and quit. A bad
// option or an unwritable file is thus reported before the game starts.
int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    Options o = HeadlessOptions();
    // The first argument is the program's own name and is skipped; an empty vector has none to
    // skip, and `begin() + 1` would then be out of range. A status that comes back ends the run
    // with that value.
    if (std::optional<int> status =
            o.ParseOrExit(std::vector<std::string>(args.begin() + (args.empty() ? 0 : 1), args.end()), out, err))
        return *status;
    GameOptions options;
    ReadGameOptions(o, options);
    const eng::LogLevel logLevel = LogLevelOf(o);
    const std::string input = o.TextOf("--input"), record = o.TextOf("--record"), consoleFile = o.TextOf("--console");
    const bool console = o.Given("--console");
    const bool timeFrames = o.Given("--time-frames");
    const std::string hashes = o.TextOf("--hashes");
    std::tie(options.screenWidth, options.screenHeight) = o.SizeOf("--screen");
    // The frame count comes from the delta as written; the steps take it as a float.
    const double delta = o.Given("--dt") ? o.RealOf("--dt") : 1.0 / 60.0;
    const float dt = static_cast<float>(delta);
    auto refuse = [&](const std::string& message) { return Options::Fail(err, message); };
    auto cannot = [&](const std::string& message) {
        err << message << "\n";
        return 2;
    };
    // Options that contradict each other are refused before a file is opened, since opening an
    // output empties it.
    if (o.Given("--frames") && o.Given("--seconds")) return refuse("--frames and --seconds do not go together");
    if (console && (o.Given("--frames") || o.Given("--seconds")))
        return refuse("--frames and --seconds do not go with --console: the script's steps make the time");
    if (console && !input.empty())
        return refuse("--input and --console do not go together: put the touches in the console script");
    // Recording sends each frame through the console's `step`, while the clock below is read only
    // around a direct `app.Frame`, so a recorded run would have no times to report.
    if (timeFrames && (console || !record.empty()))
        return refuse(std::string("--time-frames does not go with ") + (console ? "--console" : "--record") +
                      ": it times the world's frames alone, not the console's steps");
    if (console && o.Given("--hashes"))
        return refuse("--hashes does not go with --console: it counts the seconds of a timed run");
    if (o.Given("--keep-data") && o.Given("--data-dir"))
        return refuse("--keep-data keeps a scratch folder; a folder given with --data-dir is always kept");
    // Rounded the way a player would count; the range check keeps the cast defined.
    const double wanted = o.Given("--frames") ? static_cast<double>(o.WholeOf("--frames"))
                                              : std::max(1.0, std::round(o.RealOf("--seconds") / delta));
    // `--frames` is already held to this limit by its declared range, so only `--seconds` can
    // exceed it: 1000000 s at a delta of 0.0001 s asks for 10000000000 frames, more than an int
    // holds. By default 3 s at 1/60 gives 180, and 0.001 s rounds to 0 and is raised to 1.
    if (wanted > static_cast<double>(kMaxFrames))
        return refuse("--seconds: " + o.TextOf("--seconds") + " s at a frame delta of " + FormatExact(dt) + " is " +
                      std::to_string(static_cast<long long>(wanted)) + " frames, more than " +
                      std::to_string(kMaxFrames));
    const int total = static_cast<int>(wanted);

    std::ifstream consoleIn;
    if (!consoleFile.empty()) {
        std::string error;
        if (!Console::OpenScript(consoleFile, consoleIn, error)) return cannot(error);
    }
    std::ofstream recordOut;
    if (!record.empty()) {
        std::error_code ec;
        // `equivalent` asks whether two paths lead to the same file, so `./run.txt` and `run.txt`
        // match where a comparison of text would not. It must come before the open, which
        // truncates. A recording that does not exist yet only sets `ec` and counts as different.
        for (const std::string& source : {consoleFile, input})
            if (!source.empty() && std::filesystem::equivalent(source, record, ec))
                return refuse("--record " + record + " would overwrite the script it reads");
        recordOut.open(record, std::ios::trunc);
        if (!recordOut) return cannot("cannot write the recording " + record);
        // The header is a comment line to the console, so the recording can be run as it stands.
        // The delta is written with `FormatExact` so that the replay steps by the very same float.
        recordOut << "# replay: stackstead-headless --console " << record << " --scene " << options.scene << " --seed "
                  << options.seed << " --dt " << FormatExact(dt) << " --screen " << options.screenWidth << "x"
                  << options.screenHeight << "\n";
    }
    std::ofstream hashesOut;
    if (!hashes.empty()) {
        std::error_code ec;
        // The recording is open by now and so exists on disk, which lets this catch `--hashes` and
        // `--record` naming one new file. The console script needs no check, as `--hashes` is
        // refused with `--console`.
        for (const std::string& other : {input, record})
            if (!other.empty() && std::filesystem::equivalent(other, hashes, ec))
                return refuse("--hashes " + hashes + " would overwrite " + other);
        hashesOut.open(hashes, std::ios::trunc);
        if (!hashesOut) return cannot("cannot write the hashes " + hashes);
    }
    // Every run here is scripted or timed: it starts from no save and leaves the
    // player's own alone unless a folder is given.
    ScratchFolder scratch;
    // `scratch` is declared before `app`, so it is destroyed after it: the folder outlives the
    // services that were given its path.
    if (options.dataDir.empty()) {
        std::string error;
        if (!scratch.Create("stackstead-run", error)) return cannot(error);
        scratch.Keep(o.Given("--keep-data"));
        options.dataDir = scratch.path();
        options.scratchData = true;
        if (scratch.kept()) err << "data folder (kept): " << scratch.path().string() << "\n";
    }
    // What reaches stderr; the console's `log` command sees every line.
    eng::StderrLogSink sink(logLevel);
    eng::LogSink* previousSink = eng::Log::Sink();
    // The log now points at a local object, so each return from here on must put `previousSink`
    // back first, or later log lines would go to a destroyed sink.
    eng::Log::SetSink(&sink);

    TouchScript script;
    std::string error;
    if (!input.empty() && !script.Load(input, {float(options.screenWidth), float(options.screenHeight)}, error)) {
        err << error << "\n";
        eng::Log::SetSink(previousSink);
        return 2;
    }
    // Without a program name the search beside the program is skipped, and `assets` in the working
    // folder is used unless `--assets` was given.
    options.assets = FindAssets(options.assets, args.empty() ? nullptr : args[0].c_str());
    GameApp app;
    // Made before the start so that the start-up lines are in its log too.
    std::unique_ptr<Console> commands;
    // A recording needs the console even without `--console`: the frame loop then feeds it touches
    // and steps as command lines, and it writes down those that succeed.
    if (console || !record.empty()) {
        commands = std::make_unique<Console>(app, dt);
        if (!record.empty()) commands->RecordTo(&recordOut);
    }
    // The console goes before the sink is put back, because it was made while `sink` was installed
    // and passes its lines on to it. The other exits keep the same order.
    if (!app.Start(options, error)) {
        err << "cannot start scene '" << options.scene << "': " << error << "\n";
        commands.reset();
        eng::Log::SetSink(previousSink);
        return 1;
    }
    if (console) {
        // `Run` returns at the end of the input or at `exit`, with the number of failed commands.
        // Failures do not stop it; they only turn the exit status into 3.
        int failed = commands->Run(consoleFile.empty() ? in : consoleIn, out);
        // The console merges steps until another command comes, so a script that ends in steps
        // still has them pending. They must be written before the stream is closed.
        commands->FlushRecording();
        commands.reset();
        app.Quit();
        eng::Log::SetSink(previousSink);
        // A recording that was not fully written outranks failed commands: the status is 2 even
        // when `failed` is above zero.
        if (!CloseChecked(recordOut)) {
            err << "cannot write the recording " << record << "\n";
            return 2;
        }
        return failed > 0 ? 3 : 0;
    }
    // The run's time before the coming frame. A touch goes out ahead of the first frame whose
    // start has reached its time: at 1/60 s a frame, one at 0.02 s waits past the starts at 0 and
    // 0.0167 and goes before the third frame, at 0.0333.
    double now = 0;
    size_t nextTouch = 0;
    int hashedSecond = 0;
    using Clock = std::chrono::steady_clock;
    std::vector<Clock::duration> updates;
    if (timeFrames) updates.reserve(static_cast<size_t>(total));
    // A quit signal ends the run early, through the same quit as its end.
    for (int f = 0; f < total && !QuitSignals::Received(); ++f) {
        if (commands) {
            // The same touches as Apply, through the console so that they are recorded.
            const auto& steps = script.steps();
            // `nextTouch` lives outside the frame loop, so a touch is sent once. All that are due
            // go out before the step, in script order; the first one still in the future holds
            // back those behind it.
            for (; nextTouch < steps.size() && steps[nextTouch].time <= now; ++nextTouch) {
                const TouchStep& s = steps[nextTouch];
                using Kind = TouchStep::Kind;
                // Coordinates are written so that they read back as the same floats, which keeps
                // the recorded touch equal to the scripted one.
                std::string line = s.kind == Kind::Up
                                       ? "touch up"
                                       : std::string(s.kind == Kind::Down ? "touch down " : "touch move ") +
                                             FormatExact(s.point.x) + " " + FormatExact(s.point.y);
                std::string answer = commands->Execute(line);
                // `rfind` with position 0 tests only the start of the answer, so the same text
                // further inside does not count. A refused touch is reported and the run goes on.
                if (answer.rfind("{\"ok\":false", 0) == 0)
                    std::fprintf(stderr, "%s at %.3f s: %s\n", input.c_str(), s.time, answer.c_str());
            }
            commands->Execute("step 1");
        } else {
            // The due touches go to the app's simulator, and `Frame` sends them to the input
            // system before it steps the world, so they act in this same frame.
            script.Apply(now, app.fingers());
            // Only the world's frame: the touches and the hashes are the runner's own work.
            const Clock::time_point start = timeFrames ? Clock::now() : Clock::time_point{};
            app.Frame(dt);
            if (timeFrames) updates.push_back(Clock::now() - start);
        }
        now += dt;
        if (hashesOut.is_open()) {
            // Seconds of the run from the frame count, so that float time does not
            // drift across a boundary; the margin absorbs 1/60's rounding.
            const int second = static_cast<int>(std::floor((f + 1) * delta + 1e-9));
            // True once for each second completed. At 1/60, frame index 58 gives 59/60 and floors
            // to 0, while index 59 gives 1 and writes the first line. As the delta is at most
            // 0.25, no second is jumped over.
            if (second > hashedSecond) {
                hashedSecond = second;
                char line[48];
                std::snprintf(line, sizeof line, "%d %016llx\n", second,
                              static_cast<unsigned long long>(HashGameState(app.world())));
                hashesOut << line;
            }
        }
    }
    // The last steps are still merged in the console and must reach the stream before the loop
    // below closes it.
    if (commands) commands->FlushRecording();
    // Every byte of each output reached its file, the close included (a full disk
    // shows only there).
    for (auto [stream, what, path] :
         {std::tuple{&hashesOut, "the hashes", &hashes}, std::tuple{&recordOut, "the recording", &record}})
        if (!CloseChecked(*stream)) {
            err << "cannot write " << what << " " << *path << "\n";
            commands.reset();
            // The game still gets its quit, and so its chance to save, although an output failed.
            app.Quit();
            eng::Log::SetSink(previousSink);
            return 2;
        }
    eng::World& world = app.world();
    std::string where;
    // Looked up before `Quit`, while the scene still runs. Without a tagged player `where` stays
    // empty and the log line ends at the object count.
    if (eng::GameObject* player = world.FindWithTag(game::tags::kPlayer)) {
        eng::Vec3 p = player->transform.position();
        char buf[96];
        std::snprintf(buf, sizeof buf, ", player at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        where = buf;
    }
    eng::Log::Info("Ran " + std::to_string(total) + " frames, " + std::to_string(world.time.time) +
                   " s of game time, " + std::to_string(world.objectCount()) + " objects" + where);
    // A signal can arrive before the first frame and leave no times; the mean would then divide by
    // zero.
    if (timeFrames && !updates.empty()) {
        // The median beside the mean: a few frames that compile code or grow the
        // heap move the mean of a short run, not the median.
        using Ms = std::chrono::duration<double, std::milli>;
        const Clock::duration sum = std::accumulate(updates.begin(), updates.end(), Clock::duration{});
        // With an even count this is the upper of the two middle values: four updates give index
        // 2.
        const auto middle = updates.begin() + static_cast<std::ptrdiff_t>(updates.size() / 2);
        std::nth_element(updates.begin(), middle, updates.end());
        // After `nth_element` nothing before `middle` is greater than it, so the largest lies from
        // there on. Times of 5, 1, 9 and 3 give a median of 5 and a worst of 9. The sum was taken
        // beforehand, though the reordering would not change it.
        const Clock::duration worst = *std::max_element(middle, updates.end());
        char line[160];
        std::snprintf(line, sizeof line,
                      "%zu frames: update mean %.4f ms, median %.4f ms, worst %.3f ms, total %.1f ms\n", updates.size(),
                      Ms(sum).count() / static_cast<double>(updates.size()), Ms(*middle).count(), Ms(worst).count(),
                      Ms(sum).count());
        out << line << std::flush;
    }
    // The console holds a reference to the app and goes first. `sink` is replaced last, so that
    // what the game logs while quitting still reaches standard error.
    commands.reset();
    app.Quit();
    eng::Log::SetSink(previousSink);
    return 0;
}

}  // namespace stackstead
