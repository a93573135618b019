// stackstead-headless: runs a scene without a window at a fixed frame delta and
// prints the log. For playthroughs, bug reports and balance checks.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/common/GameApp.h"
#include "app/common/TouchScript.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace {
void Usage() {
    std::fprintf(
        stderr,
        "usage: stackstead-headless [--scene NAME] [--frames N | --seconds S] [--dt SECONDS] [--seed N]\n"
        "                           [--assets DIR] [--data-dir DIR] [--input SCRIPT] [--screen WxH]\n"
        "  --input SCRIPT   touches at times: lines of 'SECONDS down X Y', 'SECONDS move X Y', 'SECONDS up'\n");
}
}  // namespace

int main(int argc, char** argv) {
    stackstead::GameOptions options;
    std::string assets, input;
    int frames = -1;
    double seconds = 3.0;
    float dt = 1.0f / 60.0f;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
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
        else if (a == "--screen") {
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
    eng::StderrLogSink sink(eng::LogLevel::Debug);
    eng::Log::SetSink(&sink);

    stackstead::TouchScript script;
    std::string error;
    if (!input.empty() && !script.Load(input, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    options.assets = stackstead::FindAssets(assets, argv[0]);
    stackstead::GameApp app;
    if (!app.Start(options, error)) {
        std::fprintf(stderr, "cannot start scene '%s': %s\n", options.scene.c_str(), error.c_str());
        eng::Log::SetSink(nullptr);
        return 1;
    }
    int total = frames >= 0 ? frames : static_cast<int>(seconds / dt + 0.5);
    double now = 0;
    for (int f = 0; f < total; ++f) {
        script.Apply(now, app.fingers());
        app.Frame(dt);
        now += dt;
    }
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
    app.Quit();
    eng::Log::SetSink(nullptr);
    return 0;
}
