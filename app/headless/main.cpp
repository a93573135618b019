// stackstead-headless: runs a scene without a window at a fixed frame delta and
// prints the log. Used by scripts/play until there is a window, and for playthroughs.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/headless/DemoScene.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {
void Usage() {
    std::fprintf(stderr,
                 "usage: stackstead-headless [--scene NAME] [--frames N | --seconds S] [--dt SECONDS] [--seed N]\n");
}
}  // namespace

int main(int argc, char** argv) {
    std::string scene = "Main";
    int frames = -1;
    double seconds = 3.0;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--scene")
            scene = next();
        else if (a == "--frames")
            frames = std::atoi(next());
        else if (a == "--seconds")
            seconds = std::atof(next());
        else if (a == "--dt")
            dt = static_cast<float>(std::atof(next()));
        else if (a == "--seed")
            seed = std::strtoull(next(), nullptr, 10);
        else if (a == "--help" || a == "-h") {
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
    eng::World world(seed);
    stackstead::RegisterHeadlessScenes(world);
    std::string error;
    if (!world.LoadScene(scene, &error)) {
        std::fprintf(stderr, "cannot load scene '%s': %s\n", scene.c_str(), error.c_str());
        return 1;
    }
    int total = frames >= 0 ? frames : static_cast<int>(seconds / dt + 0.5);
    for (int f = 0; f < total; ++f)
        world.Step(dt);
    eng::Log::Info("Ran " + std::to_string(total) + " frames, " + std::to_string(world.time.time) +
                   " s of game time, " + std::to_string(world.objectCount()) + " objects");
    eng::Log::SetSink(nullptr);
    return 0;
}
