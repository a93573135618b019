// The headless runner: runs a scene without a window at a fixed frame delta and
// prints the log, or with --console answers commands line by line (Console.cpp).
// For playthroughs, bug reports and balance checks.

#include "app/common/HeadlessRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/common/TouchScript.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace stackstead {

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: stackstead-headless [--scene NAME] [--frames N | --seconds S] [--dt SECONDS] [--seed N]\n"
                 "                           [--assets DIR] [--data-dir DIR] [--input SCRIPT] [--screen WxH]\n"
                 "                           [--console [FILE]] [--record FILE] [--log LEVEL]\n"
                 "  --input SCRIPT   touches at times: lines of 'SECONDS down X Y', 'SECONDS move X Y', 'SECONDS up'\n"
                 "  --console [FILE] commands from FILE or standard input, one JSON answer a line on standard output;\n"
                 "                   the exit status is 3 when a command failed\n"
                 "  --record FILE    writes the run's touches, steps and changes as a console script that replays it\n"
                 "                   (with the same --scene, --seed, --dt and --screen)\n"
                 "  --data-dir DIR   the save folder; with --console or --record it defaults to a new scratch folder,\n"
                 "                   so that scripted runs start from no save and never touch the player's own\n"
                 "  --log LEVEL      the least level shown on stderr: debug (default), info, warning or error\n"
                 "\n%s",
                 Console::Help());
}
}  // namespace

int RunHeadless(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
    const int argc = static_cast<int>(args.size());
    static const std::set<std::string> kTakesValue = {"--scene",  "--frames", "--seconds",  "--dt",
                                                      "--seed",   "--assets", "--data-dir", "--input",
                                                      "--record", "--screen", "--log"};
    eng::LogLevel logLevel = eng::LogLevel::Debug;
    GameOptions options;
    std::string assets, input, record, consoleFile;
    bool console = false;
    int frames = -1;
    double seconds = 3.0;
    float dt = 1.0f / 60.0f;
    for (int i = 1; i < argc; ++i) {
        const std::string& a = args[i];
        if (kTakesValue.count(a) && i + 1 >= argc) {
            std::fprintf(stderr, "%s needs a value\n", a.c_str());
            Usage();
            return 2;
        }
        auto next = [&]() -> const char* { return args[++i].c_str(); };
        if (a == "--scene")
            options.scene = next();
        else if (a == "--frames")
            frames = std::atoi(next());
        else if (a == "--seconds")
            seconds = std::atof(next());
        else if (a == "--dt")
            dt = static_cast<float>(std::atof(next()));
        else if (a == "--seed")
            options.seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--assets")
            assets = next();
        else if (a == "--data-dir")
            options.dataDir = next();
        else if (a == "--input")
            input = next();
        else if (a == "--log") {
            std::string level = next();
            if (level == "debug")
                logLevel = eng::LogLevel::Debug;
            else if (level == "info")
                logLevel = eng::LogLevel::Info;
            else if (level == "warning")
                logLevel = eng::LogLevel::Warning;
            else if (level == "error")
                logLevel = eng::LogLevel::Error;
            else {
                std::fprintf(stderr, "--log wants debug, info, warning or error, got %s\n", level.c_str());
                return 2;
            }
        } else if (a == "--record")
            record = next();
        else if (a == "--console") {
            console = true;
            if (i + 1 < argc && args[i + 1].rfind("--", 0) != 0) consoleFile = args[++i];
        } else if (a == "--screen") {
            if (std::sscanf(next(), "%dx%d", &options.screenWidth, &options.screenHeight) != 2 ||
                options.screenWidth <= 0 || options.screenHeight <= 0) {
                std::fprintf(stderr, "--screen wants WIDTHxHEIGHT, e.g. 1080x1920\n");
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option: %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    if (dt <= 0) {
        std::fprintf(stderr, "--dt must be positive\n");
        return 2;
    }
    if (console && !input.empty()) {
        std::fprintf(stderr, "--input and --console do not go together: put the touches in the console script\n");
        return 2;
    }
    std::ifstream consoleIn;
    if (!consoleFile.empty()) {
        consoleIn.open(consoleFile);
        if (!consoleIn) {
            std::fprintf(stderr, "cannot read the console script %s\n", consoleFile.c_str());
            return 2;
        }
    }
    std::ofstream recordOut;
    if (!record.empty()) {
        std::error_code ec;
        for (const std::string& source : {consoleFile, input})
            if (!source.empty() && std::filesystem::equivalent(source, record, ec)) {
                std::fprintf(stderr, "--record %s would overwrite the script it reads\n", record.c_str());
                return 2;
            }
        recordOut.open(record, std::ios::trunc);
        if (!recordOut) {
            std::fprintf(stderr, "cannot write the recording %s\n", record.c_str());
            return 2;
        }
        recordOut << "# replay: stackstead-headless --console " << record << " --scene " << options.scene << " --seed "
                  << options.seed << " --dt " << FormatExact(dt) << " --screen " << options.screenWidth << "x"
                  << options.screenHeight << "\n";
    }
    if ((console || !record.empty()) && options.dataDir.empty()) {
        // Scripted runs start from no save and leave the player's own alone.
        std::string pattern = (std::filesystem::temp_directory_path() / "stackstead-console-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot make a scratch data folder; give one with --data-dir\n");
            return 2;
        }
        options.dataDir = pattern;
        std::fprintf(stderr, "data folder: %s\n", pattern.c_str());
    }
    // What reaches stderr; the console's `log` command sees every line.
    eng::StderrLogSink sink(logLevel);
    eng::LogSink* previousSink = eng::Log::Sink();
    eng::Log::SetSink(&sink);

    TouchScript script;
    std::string error;
    if (!input.empty() && !script.Load(input, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        eng::Log::SetSink(previousSink);
        return 2;
    }
    options.assets = FindAssets(assets, args.empty() ? nullptr : args[0].c_str());
    GameApp app;
    // Made before the start so that the start-up lines are in its log too.
    std::unique_ptr<Console> commands;
    if (console || !record.empty()) {
        commands = std::make_unique<Console>(app, dt);
        if (!record.empty()) commands->RecordTo(&recordOut);
    }
    if (!app.Start(options, error)) {
        std::fprintf(stderr, "cannot start scene '%s': %s\n", options.scene.c_str(), error.c_str());
        commands.reset();
        eng::Log::SetSink(previousSink);
        return 1;
    }
    if (console) {
        int failed = commands->Run(consoleFile.empty() ? in : consoleIn, out);
        commands.reset();
        app.Quit();
        eng::Log::SetSink(previousSink);
        return failed > 0 ? 3 : 0;
    }
    int total = frames >= 0 ? frames : static_cast<int>(seconds / dt + 0.5);
    double now = 0;
    size_t nextTouch = 0;
    for (int f = 0; f < total; ++f) {
        if (commands) {
            // The same touches as Apply, through the console so that they are recorded.
            const auto& steps = script.steps();
            for (; nextTouch < steps.size() && steps[nextTouch].time <= now; ++nextTouch) {
                const TouchStep& s = steps[nextTouch];
                using Kind = TouchStep::Kind;
                std::string line = s.kind == Kind::Up
                                       ? "touch up"
                                       : std::string(s.kind == Kind::Down ? "touch down " : "touch move ") +
                                             FormatExact(s.point.x) + " " + FormatExact(s.point.y);
                std::string answer = commands->Execute(line);
                if (answer.rfind("{\"ok\":false", 0) == 0)
                    std::fprintf(stderr, "%s at %.3f s: %s\n", input.c_str(), s.time, answer.c_str());
            }
            commands->Execute("step 1");
        } else {
            script.Apply(now, app.fingers());
            app.Frame(dt);
        }
        now += dt;
    }
    if (commands) commands->FlushRecording();
    eng::World& world = app.world();
    std::string where;
    if (eng::GameObject* player = world.FindWithTag("Player")) {
        eng::Vec3 p = player->transform.position();
        char buf[96];
        std::snprintf(buf, sizeof buf, ", player at (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
        where = buf;
    }
    eng::Log::Info("Ran " + std::to_string(total) + " frames, " + std::to_string(world.time.time) +
                   " s of game time, " + std::to_string(world.objectCount()) + " objects" + where);
    commands.reset();
    app.Quit();
    eng::Log::SetSink(previousSink);
    return 0;
}

}  // namespace stackstead
