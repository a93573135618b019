// Whole frames of the game as players meet them, from the scene files on disk:
//   held finger: the village with its level started and one finger held down and
//     moving, as the player steers (the normal way to play);
//   idle: the same village with no finger down, the floor under the held frame;
//   start-up: GameApp::Start through the first frame;
//   peak: the village in its busiest state, made through the game's own console
//     commands (see kPeakParts); a part the game cannot make yet is printed as
//     missing, with how many of it there are, and never stood in for.
// Wall clock: build/perf-release/bench/bench_frame (Google Benchmark options apply).
// Instructions per frame, the figure that noise does not move: bench/frame-counts,
// which runs `bench_frame --count SCENARIO` under callgrind; only MeasuredFrames
// below is counted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/common/ScratchFolder.h"
#include "engine/core/Log.h"
#include "game/defence/EnemySpawner.h"
#include "game/economy/Builder.h"
#include "game/economy/Property.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kMinuteOfFrames = 3600;

// A game started from the files on disk with its own scratch save folder.
struct Game {
    stackstead::ScratchFolder data;
    stackstead::GameApp app;

    bool Start() {
        std::string error;
        if (!data.Create("stackstead-bench", error)) return Fail(error);
        stackstead::GameOptions options;
        options.assets = STACKSTEAD_ASSETS_DIR;
        options.dataDir = data.path();
        options.scratchData = true;
        return app.Start(options, error) || Fail(error);
    }
    static bool Fail(const std::string& error) {
        std::fprintf(stderr, "bench_frame: %s\n", error.c_str());
        return false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(kDt);
    }
    // The first tap starts the level; then the player waits a moment.
    void StartLevel() {
        Frames(30);
        app.fingers().Down(0, {540, 700});
        Frames(2);
        app.fingers().Up(0);
        Frames(30);
    }
};

// Where the held finger is at frame `i`: circling the spot it went down on, a full
// deflection of the joystick, once every four seconds.
eng::Vec2 FingerAt(int i) {
    float a = static_cast<float>(i) * (6.2831853f / 240.0f);
    return {540 + 160 * std::cos(a), 700 + 160 * std::sin(a)};
}

enum class Scenario { Idle, HeldFinger, Startup, Peak };

// One part of the busiest state: the commands that make it (a failing one is
// reported), the class whose active objects are counted, and how many are wanted.
struct PeakPart {
    const char* what;
    int wanted;
    const char* counted;  // a class; null where the game has nothing to count yet
    std::vector<std::string> commands;
};

std::vector<PeakPart> PeakParts() {
    return {
        {"towers firing", 10, "Tower", {}},
        {"a wave of enemies on the path", 100, "PathFollow", {"set tag:Enemy/Area EnemySpawner.CurrentCooldown 1"}},
        {"arrows in the air", 200, "Ammo", {}},
        {"a delivery of pieces off a full stack", 60, nullptr, {}},
        {"floating markers", 30, nullptr, {}},
        {"the flag and the timer counting", 1, "Flag", {}},
    };
}

int ActiveCount(stackstead::Console& console, const char* cls) {
    eng::Json answer = eng::Json::parse(console.Execute(std::string("find class ") + cls), nullptr, false);
    if (!answer.is_object() || !answer.value("ok", false)) return 0;
    return static_cast<int>(answer["objects"].size());
}

// Makes the busiest state and prints what of it is there; the parts short of what
// is wanted are printed as "missing: ...".
bool MakePeak(Game& g) {
    eng::World& world = g.app.world();
    // Every property shown and built one level, as the village is once every plot
    // is open: the towers among them fire at the wave.
    for (game::Property* p : world.FindObjectsOfType<game::Property>(true)) {
        p->gameObject().SetActive(true);
        for (game::Builder* b : p->gameObject().GetComponentsInChildren<game::Builder>(true))
            b->FinishConstruction();
    }
    // The first wave made a hundred strong, a twentieth of a second apart (the
    // console cannot write a wave's groups: they name templates).
    auto* spawner = world.FindObjectOfType<game::EnemySpawner>();
    if (spawner && !spawner->waveDatas.empty() && !spawner->waveDatas[0].enemies.empty()) {
        spawner->waveDatas[0].enemies.resize(1);
        spawner->waveDatas[0].enemies[0].count = 100;
        spawner->waveDatas[0].enemies[0].spawnRate = 0.05f;
    }
    stackstead::Console console(g.app, kDt);
    std::vector<PeakPart> parts = PeakParts();
    for (const PeakPart& part : parts)
        for (const std::string& command : part.commands) {
            eng::Json answer = eng::Json::parse(console.Execute(command), nullptr, false);
            if (!answer.is_object() || !answer.value("ok", false))
                std::printf("command failed for %s: %s -> %s\n", part.what, command.c_str(), answer.dump().c_str());
        }
    // The cooldown's last second, the announcement, and the spawns (slowed by the
    // wave's time scale).
    console.Execute("step 16s");
    std::string missing;
    for (const PeakPart& part : parts) {
        int found = part.counted ? ActiveCount(console, part.counted) : 0;
        std::printf("peak: %s: %d of %d\n", part.what, found, part.wanted);
        if (found < part.wanted)
            missing += std::string(missing.empty() ? "" : "; ") + part.what + " (" + std::to_string(found) + " of " +
                       std::to_string(part.wanted) + (part.counted ? "" : ", nothing in the game makes it yet") + ")";
    }
    if (!missing.empty()) std::printf("missing: %s\n", missing.c_str());
    return true;
}

bool Prepare(Game& g, Scenario s) {
    if (s == Scenario::Startup) return true;
    if (!g.Start()) return false;
    g.StartLevel();
    if (s == Scenario::Peak) return MakePeak(g);
    if (s == Scenario::HeldFinger) {
        g.app.fingers().Down(0, {540, 700});
        g.Frames(1);
    }
    return true;
}

// The counted part of a --count run: `frames` frames of the scenario (for start-up,
// one start and its first frame).
[[gnu::noinline]] void MeasuredFrames(Game& g, Scenario s, int frames, int from) {
    if (s == Scenario::Startup) {
        if (g.Start()) g.app.Frame(kDt);
        return;
    }
    for (int i = 0; i < frames; ++i) {
        if (s == Scenario::HeldFinger) g.app.fingers().MoveTo(0, FingerAt(from + i));
        g.app.Frame(kDt);
    }
}

void BM_IdleFrame(benchmark::State& state) {
    Game g;
    if (!Prepare(g, Scenario::Idle)) return state.SkipWithError("the game did not start");
    for (auto _ : state)
        g.app.Frame(kDt);
}
BENCHMARK(BM_IdleFrame)
    ->Iterations(kMinuteOfFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_HeldFingerFrame(benchmark::State& state) {
    Game g;
    if (!Prepare(g, Scenario::HeldFinger)) return state.SkipWithError("the game did not start");
    int i = 0;
    for (auto _ : state) {
        g.app.fingers().MoveTo(0, FingerAt(i++));
        g.app.Frame(kDt);
    }
}
BENCHMARK(BM_HeldFingerFrame)
    ->Iterations(kMinuteOfFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto g = std::make_unique<Game>();
        if (!g->Start()) return state.SkipWithError("the game did not start");
        g->app.Frame(kDt);
        state.PauseTiming();
        g.reset();  // the quit and the folder's removal are not start-up
        state.ResumeTiming();
    }
}
// Frames of the wave at its height: each iteration is one full frame.
void BM_PeakFrame(benchmark::State& state) {
    Game g;
    if (!Prepare(g, Scenario::Peak)) return state.SkipWithError("the game did not start");
    for (auto _ : state)
        g.app.Frame(kDt);
}
BENCHMARK(BM_PeakFrame)->Iterations(120)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_StartupToFirstFrame)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int CountMain(const char* name, int frames) {
    Scenario s;
    if (!std::strcmp(name, "idle"))
        s = Scenario::Idle;
    else if (!std::strcmp(name, "held"))
        s = Scenario::HeldFinger;
    else if (!std::strcmp(name, "startup"))
        s = Scenario::Startup;
    else if (!std::strcmp(name, "peak"))
        s = Scenario::Peak;
    else {
        std::fprintf(stderr, "bench_frame: --count takes idle, held, peak or startup, not %s\n", name);
        return 2;
    }
    Game g;
    if (!Prepare(g, s)) return 1;
    int n = s == Scenario::Startup ? 1 : s == Scenario::Peak ? std::min(frames, 120) : frames;
    MeasuredFrames(g, s, n, 0);
    std::printf("frames %d\n", n);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    static eng::StderrLogSink warnings(eng::LogLevel::Warning);  // the game's info lines are not figures
    eng::Log::SetSink(&warnings);
    // --count SCENARIO [FRAMES]: run one scenario once, for the instruction counter.
    if (argc >= 3 && !std::strcmp(argv[1], "--count"))
        return CountMain(argv[2], argc >= 4 ? std::atoi(argv[3]) : kMinuteOfFrames);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
