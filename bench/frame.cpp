// Whole frames of the game as players meet them, from the scene files on disk:
//   held finger: the village with its level started (by a tap after the intro
//     tour, as a player starts it) and one finger held down and moving, the
//     character walking circles near the spawn as the player steers;
//   idle: the same village with no finger down, the floor under the held frame;
//   walk: a finger held while the character, its stack full, walks a loop through
//     the village, about 25 s (1,500 frames) round: up between the plots and their
//     builder zones, along the forest's trees, across to the quarry's rocks and back;
//   start-up: GameApp::Start through the first frame;
//   peak: the village in its busiest state (MakePeak), at one or ten times its
//     counts, made through the game's own console commands, entry points and
//     tuning; a part short of its count is printed as missing, never stood in for.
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
#include "engine/physics/Physics.h"
#include "engine/scene/Instantiate.h"
#include "game/defence/Ammo.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/Flag.h"
#include "game/defence/PathFollow.h"
#include "game/defence/Timer.h"
#include "game/defence/Tower.h"
#include "game/economy/Builder.h"
#include "game/economy/Property.h"
#include "game/flow/GameManager.h"
#include "game/player/Joystick.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"
#include "game/resources/Stack.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kMinuteOfFrames = 3600;
constexpr int kIntroFrames = 360;  // a new game's intro tour, 5.5 s, and a little more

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
    void StartLevel(int framesBefore = 30) {
        Frames(framesBefore);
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

// The walk's loop on the ground (x, z), from the spawn and back: up between the
// middle plots, along the forest's edge, across to the quarry's and back down.
constexpr eng::Vec2 kWalkRoute[] = {{0, 14}, {-19, 21}, {-21, 16}, {0, 18}, {20, 16}, {19, 21}, {0, 14}, {0, 0}};
constexpr float kWalkReached = 1.5f;  // this near a point, the finger turns to the next

// Where the held finger is for the walk: its full deflection (as FingerAt's) from
// the spot it went down on, towards the next point of the route; the joystick's up
// is the level's +Z and its right +X.
struct WalkSteer {
    eng::GameObject* player;  // found once: a search a frame would be counted as the game's
    size_t next = 0;
    explicit WalkSteer(eng::World& world) : player(world.FindWithTag("Player")) {}
    eng::Vec2 Finger() {
        if (!player) return {540, 700};
        const eng::Vec3 at = player->transform.position();
        eng::Vec2 to = kWalkRoute[next] - eng::Vec2{at.x, at.z};
        if (to.Length() < kWalkReached) {
            next = (next + 1) % std::size(kWalkRoute);
            to = kWalkRoute[next] - eng::Vec2{at.x, at.z};
        }
        const eng::Vec2 d = to.Length() > 0 ? to * (1.0f / to.Length()) : eng::Vec2{0, 1};
        return {540 + 160 * d.x, 700 + 160 * d.y};
    }
};

enum class Scenario { Idle, HeldFinger, Walk, Startup, Peak };

// The busiest state, at `scale` times the counts a full village meets in a wave.
constexpr int kPeakTowers = 10;
constexpr int kPeakEnemies = 100;
constexpr int kPeakArrows = 200;
constexpr int kPeakDelivery = 60;
constexpr int kPeakMarkers = 30;
constexpr float kPeakSpawnGap = 0.16f;  // game seconds between the wave's spawns at scale 1
constexpr float kPeakWalk = 32;         // of the enemy path's 38 units
// Frames counted from the moment every part of the peak stands: the delivery has
// then launched a quarter of its pieces and the markers have not finished rising.
constexpr int kPeakFrames = 60;

struct PeakCounts {
    int towers = 0, enemies = 0, arrows = 0, delivery = 0, markers = 0, flagAndTimer = 0;
};

// Towers with a target (their archers shoot), enemies walking, arrows flying or
// stuck, and markers rising: the active objects of each part.
int FiringTowers(eng::World& world) {
    int n = 0;
    for (game::Tower* t : world.FindObjectsOfType<game::Tower>())
        if (t->target) ++n;
    return n;
}

int EnemiesOnPath(eng::World& world) {
    int n = 0;
    for (game::PathFollow* e : world.FindObjectsOfType<game::PathFollow>())
        if (e->onPath && !e->isDead) ++n;
    return n;
}

int ArrowsInTheAir(eng::World& world) {
    int n = 0;
    for (game::Ammo* a : world.FindObjectsOfType<game::Ammo>())
        if (a->canFollow || a->hit) ++n;
    return n;
}

int ActivePoolCopies(game::ObjectPooler& pool, int32_t index) {
    int n = 0;
    for (const auto& ref : pool.poolDictionary[index])
        if (ref && ref->activeInHierarchy()) ++n;
    return n;
}

// A console command; a refused one is printed, and the part it makes then falls
// short of its count.
void Run(stackstead::Console& console, const std::string& command) {
    eng::Json answer = eng::Json::parse(console.Execute(command), nullptr, false);
    if (!answer.is_object() || !answer.value("ok", false))
        std::printf("command failed: %s -> %s\n", command.c_str(), answer.dump().c_str());
}

// Before the first frame: the pools are made at their first frame, so their sizes
// are set now. The pool hands out its oldest copy even while it flies; a quarter
// more arrows than are wanted in the air keeps every copy in use its full 7 s.
// (The console cannot write a pool entry: it names a template.)
void SizePools(Game& g, int scale) {
    auto* pooler = g.app.world().FindObjectOfType<game::ObjectPooler>();
    if (!pooler) return;
    for (game::ObjectPooler::Pool& pool : pooler->pools)
        if (pool.index == 0)
            pool.size = std::max(pool.size, kPeakArrows * scale * 5 / 4);
        else if (pool.index == 1)
            pool.size = std::max(pool.size, kPeakMarkers * scale);
}

// The busiest state, made through the game's own means, and what of it stands;
// every count short of what is wanted is printed as "missing: ...".
bool MakePeak(Game& g, int scale) {
    eng::World& world = g.app.world();
    stackstead::Console console(g.app, kDt);
    // The scene has five tower plots; the other towers stand on copies of its first
    // tower property, in rows either side of the enemy path, all in range of it.
    eng::GameObject* towerPlot = nullptr;
    int plots = 0;
    for (game::Property* p : world.FindObjectsOfType<game::Property>(true))
        if (!p->gameObject().GetComponentsInChildren<game::Tower>(true).empty()) {
            if (!towerPlot) towerPlot = &p->gameObject();
            ++plots;
        }
    for (int i = 0; towerPlot && plots < kPeakTowers * scale; ++i, ++plots) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const eng::Vec3 at{side * (16.0f + 6.0f * static_cast<float>((i / 2) % 4)), 0,
                           -24.0f - 5.0f * static_cast<float>(i / 8)};
        eng::Instantiate(*towerPlot, at, eng::Quat::Identity(), towerPlot->transform.parent());
    }
    // Every property shown and built one level, as the village is once every plot
    // is open: the towers among them fire at the wave.
    for (game::Property* p : world.FindObjectsOfType<game::Property>(true)) {
        p->gameObject().SetActive(true);
        for (game::Builder* b : p->gameObject().GetComponentsInChildren<game::Builder>(true))
            b->FinishConstruction();
    }
    // The firing pace is the archers' animation's: at one and a half times its
    // authored speed ten towers keep two hundred arrows out within an arrow's 7 s.
    for (game::Tower* t : world.FindObjectsOfType<game::Tower>())
        if (eng::Animator* a = t->animator.get()) a->speed = 1.5f;
    // A saved game two waves on: the flag and the timer stand; a cooldown of one
    // second and the third wave comes, made `kPeakEnemies` × scale strong (the
    // console cannot write a wave's groups: they name templates).
    Run(console, "set tag:Enemy/Area EnemySpawner.CurrentWaveCount 2");
    Run(console, "set tag:Enemy/Area EnemySpawner.CurrentCooldown 1");
    auto* spawner = world.FindObjectOfType<game::EnemySpawner>();
    // The wave strung out along the path as the authored waves are, only denser:
    // its enemies spawned evenly over the time its first one takes to walk
    // kPeakWalk of the path, so that the last is out when the first nears the gate.
    float enemySpeed = 2;
    if (spawner && spawner->waveDatas.size() > 2 && !spawner->waveDatas[2].enemies.empty()) {
        game::WaveData& wave = spawner->waveDatas[2];
        wave.enemies.resize(1);
        game::EnemyData& group = wave.enemies[0];
        group.count = kPeakEnemies * scale;
        group.waitBefore = 0;
        group.spawnRate = kPeakSpawnGap / static_cast<float>(scale);
        // A wait ends at a frame: the gap is whole frames of the wave's game time.
        const float frame = kDt * wave.timeScale;
        const float gap = std::max(1.0f, std::ceil(group.spawnRate / frame - 1e-4f)) * frame;
        enemySpeed = kPeakWalk / (gap * static_cast<float>(group.count));
    }
    // The stack at its last size level (60 slots); a larger stack for a larger
    // scale keeps that level's three columns.
    Run(console, "call Player Stack.SetLevel 4");
    auto* stack = world.FindObjectOfType<game::Stack>();
    auto* inventory = world.FindObjectOfType<game::Inventory>();
    if (stack && scale > 1) {
        stack->maxVerticalStack = kPeakDelivery * scale / stack->maxHorizontalStack;
        stack->stackDatas.resize(static_cast<size_t>(stack->Capacity()));
        Run(console, "call Player Stack.SetLevel 5");
    }
    // Filled as harvesting fills it: units reported at the player, pieces flying on.
    if (inventory && stack) {
        const eng::Vec3 at = inventory->transform().position();
        inventory->UpdateResourceCount(game::ResourceType::Wood, at, stack->Capacity());
    }
    // Until the whole wave walks and the arrows are out. The enemies are made to
    // last the count (no arrow kills one, none reaches the village in it): a dead
    // enemy would take its arrows with it.
    for (int frame = 0; frame < 3000; ++frame) {
        g.app.Frame(kDt);
        for (game::PathFollow* e : world.FindObjectsOfType<game::PathFollow>())
            if (e->health < 1000000) {
                e->health = 1000000;
                e->speed = enemySpeed;
            }
        // The last one out: the first is then near the gate.
        if (spawner && static_cast<int>(spawner->enemies.size()) >= kPeakEnemies * scale) break;
    }
    PeakCounts found;
    found.towers = FiringTowers(world);
    found.enemies = EnemiesOnPath(world);
    found.arrows = ArrowsInTheAir(world);
    // Coins from a chest or a node: one floating marker a unit.
    if (inventory)
        inventory->UpdateResourceCount(game::ResourceType::Coin, inventory->transform().position(),
                                       kPeakMarkers * scale);
    // The player stops in a builder zone whose level needs the whole stack in wood.
    for (game::Property* p : world.FindObjectsOfType<game::Property>()) {
        if (!p->gameObject().GetComponentsInChildren<game::Tower>(true).empty()) continue;
        game::Builder* b = p->gameObject().GetComponentInChildren<game::Builder>();
        std::vector<game::BuilderData>* datas = b ? b->BuilderDatas() : nullptr;
        if (!datas || !stack) continue;
        *datas = {game::BuilderData(game::ResourceType::Wood, kPeakDelivery * scale)};
        for (const game::StackData& slot : stack->stackDatas)
            if (!slot.IsEmpty && slot.Type == game::ResourceType::Wood) ++found.delivery;
        found.delivery = std::min(found.delivery, kPeakDelivery * scale);
        const eng::GameObject* drop = b->exportPosition.get();
        eng::Ref<game::Builder> zone(b);
        game::DeliveryEvents::Of(world).delivery.Raise(
            drop ? drop->transform.position() : b->transform().position(), *datas,
            [zone](bool isLootable, const game::StackData& piece, game::ResourceType type) {
                if (game::Builder* z = zone.get()) z->TryAdd(isLootable, piece, type);
            });
        break;
    }
    if (auto* pool = game::ObjectPooler::GetInstance()) found.markers = ActivePoolCopies(*pool, 1);
    auto* flag = world.FindObjectOfType<game::Flag>();
    auto* timer = world.FindObjectOfType<game::Timer>();
    found.flagAndTimer = flag && timer ? 1 : 0;
    struct Part {
        const char* what;
        int found, wanted;
    };
    const Part parts[] = {
        {"towers firing", found.towers, kPeakTowers * scale},
        {"a wave of enemies on the path", found.enemies, kPeakEnemies * scale},
        {"arrows in the air", found.arrows, kPeakArrows * scale},
        {"a delivery of pieces off a full stack", found.delivery, kPeakDelivery * scale},
        {"floating markers", found.markers, kPeakMarkers * scale},
        {"the flag and the timer counting", found.flagAndTimer, 1},
    };
    std::string missing;
    for (const Part& part : parts) {
        std::printf("peak x%d: %s: %d of %d\n", scale, part.what, part.found, part.wanted);
        if (part.found < part.wanted)
            missing += std::string(missing.empty() ? "" : "; ") + part.what + " (" + std::to_string(part.found) +
                       " of " + std::to_string(part.wanted) + ")";
    }
    if (!missing.empty()) std::printf("missing: %s\n", missing.c_str());
    return true;
}

// The stack at its last size level and filled as harvesting fills it, its pieces
// landed, before the walk.
void FillStack(Game& g) {
    eng::World& world = g.app.world();
    stackstead::Console console(g.app, kDt);
    Run(console, "call Player Stack.SetLevel 4");
    auto* stack = world.FindObjectOfType<game::Stack>();
    auto* inventory = world.FindObjectOfType<game::Inventory>();
    if (stack && inventory)
        inventory->UpdateResourceCount(game::ResourceType::Wood, inventory->transform().position(), stack->Capacity());
    g.Frames(180);
    int filled = 0;
    if (stack)
        for (const game::StackData& slot : stack->stackDatas)
            filled += !slot.IsEmpty;
    std::printf("walk: a stack of %d of %d\n", filled, stack ? stack->Capacity() : 0);
    if (!stack || filled < stack->Capacity())
        std::printf("missing: a full stack (%d of %d)\n", filled, stack ? stack->Capacity() : 0);
}

bool Prepare(Game& g, Scenario s, int scale = 1) {
    if (s == Scenario::Startup) return true;
    if (!g.Start()) return false;
    if (s == Scenario::Peak) SizePools(g, scale);
    // A new game's intro camera tour takes its first 5.5 s, and a touch during it
    // starts no level, so the first touch comes after it, as a player's does. (The
    // peak's still comes during it: MakePeak builds its state by hand.)
    g.StartLevel(s == Scenario::Peak ? 30 : kIntroFrames);
    if (s == Scenario::Peak) return MakePeak(g, scale);
    const game::GameManager* manager = g.app.world().FindObjectOfType<game::GameManager>();
    if (!manager || !manager->levelStarted()) std::printf("missing: a started level\n");
    if (s == Scenario::Walk) FillStack(g);
    if (s == Scenario::HeldFinger || s == Scenario::Walk) {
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
    WalkSteer walk(g.app.world());
    for (int i = 0; i < frames; ++i) {
        if (s == Scenario::HeldFinger) g.app.fingers().MoveTo(0, FingerAt(from + i));
        if (s == Scenario::Walk) g.app.fingers().MoveTo(0, walk.Finger());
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

void BM_WalkFrame(benchmark::State& state) {
    Game g;
    if (!Prepare(g, Scenario::Walk)) return state.SkipWithError("the game did not start");
    WalkSteer walk(g.app.world());
    for (auto _ : state) {
        g.app.fingers().MoveTo(0, walk.Finger());
        g.app.Frame(kDt);
    }
}
BENCHMARK(BM_WalkFrame)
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
// Frames of the wave at its height, at one and ten times its counts: each
// repetition makes the peak afresh (untimed), then each iteration is one full frame
// from the moment every part of it stands.
void BM_PeakFrame(benchmark::State& state) {
    Game g;
    if (!Prepare(g, Scenario::Peak, static_cast<int>(state.range(0))))
        return state.SkipWithError("the game did not start");
    for (auto _ : state)
        g.app.Frame(kDt);
}
BENCHMARK(BM_PeakFrame)
    ->Arg(1)
    ->Arg(10)
    ->Iterations(kPeakFrames)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_StartupToFirstFrame)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

int CountMain(const char* name, int frames, int scale) {
    Scenario s;
    if (!std::strcmp(name, "idle"))
        s = Scenario::Idle;
    else if (!std::strcmp(name, "held"))
        s = Scenario::HeldFinger;
    else if (!std::strcmp(name, "walk"))
        s = Scenario::Walk;
    else if (!std::strcmp(name, "startup"))
        s = Scenario::Startup;
    else if (!std::strcmp(name, "peak"))
        s = Scenario::Peak;
    else {
        std::fprintf(stderr, "bench_frame: --count takes idle, held, walk, peak or startup, not %s\n", name);
        return 2;
    }
    Game g;
    if (scale < 1 || (scale > 1 && s != Scenario::Peak)) {
        std::fprintf(stderr, "bench_frame: a scale (1 or more) is for the peak only\n");
        return 2;
    }
    if (!Prepare(g, s, scale)) return 1;
    int n = s == Scenario::Startup ? 1 : s == Scenario::Peak ? std::min(frames, kPeakFrames) : frames;
    MeasuredFrames(g, s, n, 0);
    // A held finger that moves no joystick measures an idle frame under another name.
    if ((s == Scenario::HeldFinger || s == Scenario::Walk) && !game::Joystick::IsMoving())
        std::printf("missing: a finger that steers\n");
    std::printf("frames %d\n", n);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    static eng::StderrLogSink warnings(eng::LogLevel::Warning);  // the game's info lines are not figures
    eng::Log::SetSink(&warnings);
    // --count SCENARIO [FRAMES [SCALE]]: run one scenario once, for the instruction
    // counter; SCALE multiplies the peak's counts.
    if (argc >= 3 && !std::strcmp(argv[1], "--count"))
        return CountMain(argv[2], argc >= 4 ? std::atoi(argv[3]) : kMinuteOfFrames, argc >= 5 ? std::atoi(argv[4]) : 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
