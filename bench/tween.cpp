// Our tween system against the tweeny library, on the load the game puts on it:
// 64,000 tweens, each side doing the same work as its own documentation means it
// to be done.
//   create: ns per float tween made (our pool warm, as in a running game; tweeny's
//     tweens moved into a vector that already has the room);
//   update: ns per live float tween per frame (a whole world frame, divided by the
//     count), over 1,000 frames of tweens 60 s long (tweeny keeps durations in 16
//     bits: 65,535 ms at most);
//   lifecycle: ns per tween made, run to its end (a quarter second of 16 ms frames)
//     and made again in the room the last one left;
//   moves: ns per transform tween per frame on components' objects, the tweens the
//     game makes (tweeny's side writes the same transforms), and the heap
//     allocations of a tween on a target never tweened before.
// All count heap allocations per tween. After the run the ratios are printed.
// Run: build/bench-release/bench/bench_tween   (configure with -DCMAKE_BUILD_TYPE=Release)

#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>
#include <tweeny.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {
std::atomic<long> allocations{0};
}

// The replacements pair malloc with free; GCC, seeing them inlined next to its
// own idea of new and delete, would warn of a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kCount = 64000;
// tweeny steps in whole milliseconds: both sides' frames are 16 ms, so that after
// the same frames their values can be compared.
constexpr float kFrame = 0.016f;
constexpr uint32_t kFrameMs = 16;
// Both sides' tweens last this long: within tweeny's 16-bit milliseconds, and
// longer than the frames the update benchmarks run, so none ends there.
constexpr float kLongSeconds = 60;
constexpr int kUpdateFrames = 1000;  // 16.7 s
constexpr float kShortSeconds = 0.25f;

// Five runs each; the ratios use the fastest, the figure least disturbed by
// whatever else the machine is doing.
void Settings(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

void PerTween(benchmark::State& state, long allocs) {
    const double n = static_cast<double>(state.iterations()) * kCount;
    state.counters["ns_per_tween"] = benchmark::Counter(n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_tween"] = static_cast<double>(allocs) / n;
}

void MakeOurs(eng::World& world, std::vector<float>& values, float duration) {
    for (int i = 0; i < kCount; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        eng::Tween::To(
            world, nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, duration);
    }
}

void BM_Create_Stackstead(benchmark::State& state) {
    eng::World world;
    std::vector<float> values(kCount, 0.0f);
    // Warm: the pool has grown to its size once; ending the tweens frees the slots.
    MakeOurs(world, values, 0);
    world.Step(kFrame);
    long allocs = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        MakeOurs(world, values, 0);
        allocs += allocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        world.Step(kFrame);  // zero-length tweens all end in the next frame
        state.ResumeTiming();
    }
    PerTween(state, allocs);
}
BENCHMARK(BM_Create_Stackstead)->Apply(Settings);

void BM_Create_Tweeny(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kCount);
    long allocs = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        // The builder calls return a reference to the temporary: moved, not copied.
        for (int i = 0; i < kCount; ++i)
            tweens.push_back(std::move(tweeny::from(0.0f).to(1.0f).during(1000).via(tweeny::easing::quadraticOut)));
        allocs += allocations.load(std::memory_order_relaxed) - before;
        state.PauseTiming();
        tweens.clear();
        state.ResumeTiming();
    }
    PerTween(state, allocs);
}
BENCHMARK(BM_Create_Tweeny)->Apply(Settings);

void BM_Update_Stackstead(benchmark::State& state) {
    eng::World world;
    std::vector<float> values(kCount, 0.0f);
    MakeOurs(world, values, kLongSeconds);
    world.Step(kFrame);
    long allocs = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        world.Step(kFrame);
        allocs += allocations.load(std::memory_order_relaxed) - before;
    }
    benchmark::DoNotOptimize(values.data());
    PerTween(state, allocs);
}
BENCHMARK(BM_Update_Stackstead)->Apply(Settings)->Iterations(kUpdateFrames);

void BM_Update_Tweeny(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        tweens.push_back(std::move(tweeny::from(0.0f)
                                       .to(1.0f)
                                       .during(static_cast<uint32_t>(kLongSeconds * 1000))
                                       .via(tweeny::easing::quadraticOut)));
    std::vector<float> values(kCount, 0.0f);
    long allocs = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        for (size_t i = 0; i < tweens.size(); ++i)
            values[i] = tweens[i].step(kFrameMs);
        allocs += allocations.load(std::memory_order_relaxed) - before;
        benchmark::ClobberMemory();
    }
    PerTween(state, allocs);
}
BENCHMARK(BM_Update_Tweeny)->Apply(Settings)->Iterations(kUpdateFrames);

void BM_Lifecycle_Stackstead(benchmark::State& state) {
    eng::World world;
    std::vector<float> values(kCount, 0.0f);
    MakeOurs(world, values, kShortSeconds);  // warm, as in a running game
    for (int f = 0; f < 20; ++f)
        world.Step(kFrame);
    long allocs = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        MakeOurs(world, values, kShortSeconds);
        // A quarter second at 16 ms a frame ends in the 16th frame; the ended
        // tweens' slots are what the next round's are made in.
        for (int f = 0; f < 16; ++f)
            world.Step(kFrame);
        allocs += allocations.load(std::memory_order_relaxed) - before;
    }
    benchmark::DoNotOptimize(values.data());
    PerTween(state, allocs);
}
BENCHMARK(BM_Lifecycle_Stackstead)->Apply(Settings);

void BM_Lifecycle_Tweeny(benchmark::State& state) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kCount);
    std::vector<float> values(kCount, 0.0f);
    const auto ms = static_cast<uint32_t>(kShortSeconds * 1000);
    long allocs = 0;
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < kCount; ++i)
            tweens.push_back(std::move(tweeny::from(0.0f).to(1.0f).during(ms).via(tweeny::easing::quadraticOut)));
        // Stepped until each has ended, as a game's loop would, then dropped.
        for (int f = 0; f < 16; ++f)
            for (size_t i = 0; i < tweens.size(); ++i)
                if (tweens[i].progress() < 1.0f) values[i] = tweens[i].step(kFrameMs);
        tweens.clear();
        allocs += allocations.load(std::memory_order_relaxed) - before;
        benchmark::ClobberMemory();
    }
    PerTween(state, allocs);
}
BENCHMARK(BM_Lifecycle_Tweeny)->Apply(Settings);

// Components on objects of their own: the targets of the game's moves.
struct Targets {
    eng::World world;
    std::vector<eng::Transform*> transforms;
    explicit Targets(int n) {
        for (int i = 0; i < n; ++i)
            transforms.push_back(&world.CreateObject("Mover")->transform);
        world.Step(0);
    }
};

eng::Vec3 Far(int i) { return {static_cast<float>(i % 97), 1.0f, static_cast<float>(i % 89)}; }

void BM_Moves_Stackstead(benchmark::State& state) {
    Targets t(kCount);
    // Made on targets never tweened before: what that costs in allocations is the
    // figure a spawn pays.
    long before = allocations.load(std::memory_order_relaxed);
    for (int i = 0; i < kCount; ++i)
        eng::Tween::Move(*t.transforms[static_cast<size_t>(i)], Far(i), kLongSeconds);
    const double freshAllocs = static_cast<double>(allocations.load(std::memory_order_relaxed) - before) / kCount;
    t.world.Step(kFrame);
    long allocs = 0;
    for (auto _ : state) {
        long b = allocations.load(std::memory_order_relaxed);
        t.world.Step(kFrame);
        allocs += allocations.load(std::memory_order_relaxed) - b;
    }
    PerTween(state, allocs);
    state.counters["allocs_per_fresh_target"] = freshAllocs;
}
BENCHMARK(BM_Moves_Stackstead)->Apply(Settings)->Iterations(kUpdateFrames);

void BM_Moves_Tweeny(benchmark::State& state) {
    Targets t(kCount);
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(kCount);
    const auto ms = static_cast<uint32_t>(kLongSeconds * 1000);
    long before = allocations.load(std::memory_order_relaxed);
    for (int i = 0; i < kCount; ++i) {
        eng::Vec3 from = t.transforms[static_cast<size_t>(i)]->position(), to = Far(i);
        tweens.push_back(std::move(
            tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(ms).via(tweeny::easing::quadraticOut)));
    }
    const double freshAllocs = static_cast<double>(allocations.load(std::memory_order_relaxed) - before) / kCount;
    long allocs = 0;
    for (auto _ : state) {
        long b = allocations.load(std::memory_order_relaxed);
        for (size_t i = 0; i < tweens.size(); ++i) {
            auto p = tweens[i].step(kFrameMs);
            t.transforms[i]->SetPosition({std::get<0>(p), std::get<1>(p), std::get<2>(p)});
        }
        allocs += allocations.load(std::memory_order_relaxed) - b;
        benchmark::ClobberMemory();
    }
    PerTween(state, allocs);
    state.counters["allocs_per_fresh_target"] = freshAllocs;
}
BENCHMARK(BM_Moves_Tweeny)->Apply(Settings)->Iterations(kUpdateFrames);

// Prints the usual table, then how many times faster ours is on each figure.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            auto it = r.counters.find("ns_per_tween");
            if (it == r.counters.end()) continue;
            std::string name = r.benchmark_name();
            const std::string minSuffix = "_min";
            if (name.size() > minSuffix.size() &&
                name.compare(name.size() - minSuffix.size(), minSuffix.size(), minSuffix) == 0)
                ns[name.substr(0, name.find('/'))] = it->second.value * 1e9;  // seconds per tween
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* what : {"Create", "Update", "Lifecycle", "Moves"}) {
            std::string base = std::string("BM_") + what + "_";
            auto ours = ns.find(base + "Stackstead"), theirs = ns.find(base + "Tweeny");
            if (ours == ns.end() || theirs == ns.end()) continue;
            std::printf("%s (fastest of 5): ours %.2f ns/tween, tweeny %.2f ns/tween, tweeny/ours = %.2fx\n", what,
                        ours->second, theirs->second, theirs->second / ours->second);
        }
    }
    std::map<std::string, double> ns;
};

// The update and move pairs alone, for the same frames: what each side leaves in
// its values (the floats, or the transforms' coordinates), for the check that both
// did the same work and for the instruction counter (bench/peer-counts).
std::vector<float> UpdateOurs(int frames) {
    eng::World world;
    std::vector<float> values(kCount, 0.0f);
    MakeOurs(world, values, kLongSeconds);
    for (int f = 0; f < frames; ++f)
        world.Step(kFrame);
    return values;
}

std::vector<float> UpdateTweeny(int frames) {
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        tweens.push_back(std::move(tweeny::from(0.0f)
                                       .to(1.0f)
                                       .during(static_cast<uint32_t>(kLongSeconds * 1000))
                                       .via(tweeny::easing::quadraticOut)));
    std::vector<float> values(kCount, 0.0f);
    for (int f = 0; f < frames; ++f)
        for (size_t i = 0; i < tweens.size(); ++i)
            values[i] = tweens[i].step(kFrameMs);
    return values;
}

std::vector<float> Coordinates(const Targets& t) {
    std::vector<float> out;
    for (const eng::Transform* tr : t.transforms)
        for (float c : {tr->position().x, tr->position().y, tr->position().z})
            out.push_back(c);
    return out;
}

std::vector<float> MovesOurs(int frames) {
    Targets t(kCount);
    for (int i = 0; i < kCount; ++i)
        eng::Tween::Move(*t.transforms[static_cast<size_t>(i)], Far(i), kLongSeconds);
    for (int f = 0; f < frames; ++f)
        t.world.Step(kFrame);
    return Coordinates(t);
}

std::vector<float> MovesTweeny(int frames) {
    Targets t(kCount);
    std::vector<tweeny::tween<float, float, float>> tweens;
    tweens.reserve(kCount);
    const auto ms = static_cast<uint32_t>(kLongSeconds * 1000);
    for (int i = 0; i < kCount; ++i) {
        eng::Vec3 from = t.transforms[static_cast<size_t>(i)]->position(), to = Far(i);
        tweens.push_back(std::move(
            tweeny::from(from.x, from.y, from.z).to(to.x, to.y, to.z).during(ms).via(tweeny::easing::quadraticOut)));
    }
    for (int f = 0; f < frames; ++f)
        for (size_t i = 0; i < tweens.size(); ++i) {
            auto p = tweens[i].step(kFrameMs);
            t.transforms[i]->SetPosition({std::get<0>(p), std::get<1>(p), std::get<2>(p)});
        }
    return Coordinates(t);
}

// A side's peer must end within `tolerance` of it on every value: the two keep
// time in their own units, so a float's rounding apart; a frame more or less of
// easing is a hundred times that.
struct Side {
    const char* name;
    const char* peer;
    std::vector<float> (*run)(int frames);
    double tolerance;
};
const Side kSides[] = {{"update-ours", "update-tweeny", UpdateOurs, 1e-5},
                       {"update-tweeny", nullptr, UpdateTweeny, 0},
                       {"moves-ours", "moves-tweeny", MovesOurs, 1e-3},  // coordinates up to 100
                       {"moves-tweeny", nullptr, MovesTweeny, 0}};

[[gnu::noinline]] std::vector<float> MeasuredFrames(const Side& side, int frames) { return side.run(frames); }

const Side* SideNamed(const char* name) {
    for (const Side& s : kSides)
        if (!std::strcmp(s.name, name)) return &s;
    return nullptr;
}

// Each pair's values after the same frames must agree: a side that eased less
// far, or skipped a frame, would look faster for it.
bool SameWork(int frames) {
    bool same = true;
    for (const Side& s : kSides) {
        if (!s.peer) continue;
        const std::vector<float> ours = s.run(frames), theirs = SideNamed(s.peer)->run(frames);
        double worst = ours.size() == theirs.size() ? 0 : INFINITY;
        for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(ours[i] - theirs[i])));
        const bool agree = worst <= s.tolerance;
        std::printf("%s vs %s over %d frames: values differ by %.2g at most %s\n", s.name, s.peer, frames, worst,
                    agree ? "(the same)" : "DIFFER");
        same = same && agree;
    }
    return same;
}

}  // namespace

// --count SIDE [FRAMES]: one side alone for the instruction counter; --check
// [FRAMES]: the pairs' values only. Otherwise the values are checked, then the
// benchmarks run.
int main(int argc, char** argv) {
    if (argc >= 3 && !std::strcmp(argv[1], "--count")) {
        const Side* side = SideNamed(argv[2]);
        if (!side) {
            std::fprintf(stderr, "bench_tween: no side '%s'\n", argv[2]);
            return 2;
        }
        const int frames = argc >= 4 ? std::atoi(argv[3]) : 600;
        const std::vector<float> values = MeasuredFrames(*side, frames);
        std::printf("frames %d\nvalues %zu\n", frames, values.size());
        return 0;
    }
    if (argc >= 2 && !std::strcmp(argv[1], "--check")) return SameWork(argc >= 3 ? std::atoi(argv[2]) : 600) ? 0 : 1;
    if (!SameWork(600)) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
