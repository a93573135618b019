// The engine core's hot paths against the plain C++ they stand in for:
//   per-frame dispatch of N components vs a plain loop of virtual calls over the
//   same components; and the same, interleaved in one benchmark, over four classes
//   made in shuffled order with destroyed ones in between (as a played scene
//   leaves them);
//   resuming 10,000 waiting routines vs calling 10,000 std::functions; and
//   10,000 routines each waiting a different time vs the same calls kept in a
//   lean heap (due time and index).
// Each pair is first run side by side for the same frames, and the resumes and
// calls both sides counted must agree, or nothing is measured.
// Run: build/default/bench/bench_core; instructions: bench/peer-counts.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace {

class Ticker : public eng::Component {
public:
    int n = 0;
    void Update() override { ++n; }
};

void BM_DispatchUpdate(benchmark::State& state) {
    eng::World world;
    const int n = static_cast<int>(state.range(0));
    // One object per component, as in a scene.
    for (int i = 0; i < n; ++i)
        world.CreateObject("T")->AddComponent<Ticker>();
    world.Step(0.0f);
    for (auto _ : state) {
        world.Step(0.0f);  // a frame with no physics step: the dispatch is what is left
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchUpdate)->Arg(1000)->Arg(10000)->Arg(100000);

// The baseline: the same components, called through a plain loop of virtual calls.
void BM_PlainVirtualLoop(benchmark::State& state) {
    eng::World world;
    const int n = static_cast<int>(state.range(0));
    std::vector<eng::Component*> list;
    for (int i = 0; i < n; ++i)
        list.push_back(world.CreateObject("T")->AddComponent<Ticker>());
    for (auto _ : state) {
        for (eng::Component* c : list)
            c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_component"] = benchmark::Counter(static_cast<double>(state.iterations() * n),
                                                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000);

// Four classes of different sizes, each with its own step.
template <int K>
class Mixed : public eng::Component {
public:
    int n = 0;
    char room[K * 24] = {};
    void Update() override { n += K; }
};

void BM_DispatchMixed_Interleaved(benchmark::State& state) {
    eng::World world;
    const int n = static_cast<int>(state.range(0));
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> kind(0, 3);
    auto make = [&]() -> eng::Component* {
        eng::GameObject* go = world.CreateObject("M");
        switch (kind(rng)) {
            case 0:
                return go->AddComponent<Mixed<1>>();
            case 1:
                return go->AddComponent<Mixed<2>>();
            case 2:
                return go->AddComponent<Mixed<3>>();
            default:
                return go->AddComponent<Mixed<4>>();
        }
    };
    // Made, a quarter destroyed, and as many made again into the freed slots, so
    // that neither the dispatch lists nor memory are in order of class.
    std::vector<eng::Component*> made;
    for (int i = 0; i < n; ++i)
        made.push_back(make());
    std::shuffle(made.begin(), made.end(), rng);
    for (int i = 0; i < n / 4; ++i)
        world.Destroy(&made[static_cast<size_t>(i)]->gameObject());
    world.Step(0.0f);
    std::vector<eng::Component*> live(made.begin() + n / 4, made.end());
    for (int i = 0; i < n / 4; ++i)
        live.push_back(make());
    world.Step(0.0f);
    // The plain loop calls the same components, in the order they were made.
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, plain{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        world.Step(0.0f);  // no physics step: the dispatch is what is left
        auto t1 = Clock::now();
        for (eng::Component* c : live)
            c->Update();
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        ours += t1 - t0;
        plain += t2 - t1;
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(live.size());
    state.counters["ours_ns_per_component"] = std::chrono::duration<double, std::nano>(ours).count() / calls;
    state.counters["plain_ns_per_component"] = std::chrono::duration<double, std::nano>(plain).count() / calls;
    state.counters["ratio"] = static_cast<double>(ours.count()) / static_cast<double>(plain.count());
}
BENCHMARK(BM_DispatchMixed_Interleaved)->Arg(1000)->Arg(10000)->Arg(100000);

class Host : public eng::Component {};

eng::Routine EveryFrame(int& counter) {
    for (;;) {
        co_await eng::NextFrame{};
        ++counter;
    }
}

void BM_ResumeRoutines(benchmark::State& state) {
    eng::World world;
    Host* host = world.CreateObject("H")->AddComponent<Host>();
    int counter = 0;
    for (int i = 0; i < 10000; ++i)
        host->StartRoutine(EveryFrame(counter));
    world.Step(0.0f);
    // A new frame first: a routine resumes in a frame after the one it waited in.
    for (auto _ : state)
        ++world.time.frameCount, world.scheduler.RunFramePhase();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ResumeRoutines);

void BM_CallStdFunctions(benchmark::State& state) {
    int counter = 0;
    std::vector<std::function<void()>> fns;
    for (int i = 0; i < 10000; ++i)
        fns.emplace_back([&counter, i] { counter += (i >= 0); });
    for (auto _ : state) {
        for (auto& f : fns)
            f();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_CallStdFunctions);

// Waits of a twentieth to half a second, each routine its own, 60 frames a second.
std::vector<float> WaitTimes() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> wait(0.05f, 0.5f);
    std::vector<float> w(10000);
    for (float& x : w)
        x = wait(rng);
    return w;
}

eng::Routine EveryWhile(int& counter, float seconds) {
    for (;;) {
        co_await eng::WaitSeconds{seconds};
        ++counter;
    }
}

// 10,000 routines, each waiting its own time again and again, frame by frame.
struct TimedRoutines {
    eng::World world;
    explicit TimedRoutines(int& counter) {
        Host* host = world.CreateObject("H")->AddComponent<Host>();
        for (float w : WaitTimes())
            host->StartRoutine(EveryWhile(counter, w));
        world.Step(1.0f / 60);
    }
    void Frame() {
        world.time.deltaTime = 1.0f / 60;
        world.time.timeExact += 1.0 / 60;
        world.time.time = static_cast<float>(world.time.timeExact);
        ++world.time.frameCount;
        world.scheduler.RunFramePhase();
    }
};

void BM_ResumeTimedRoutines(benchmark::State& state) {
    int counter = 0;
    TimedRoutines routines(counter);
    for (auto _ : state)
        routines.Frame();
    state.counters["resumed_per_frame"] =
        static_cast<double>(counter) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(counter);
}
BENCHMARK(BM_ResumeTimedRoutines);

// The same schedule by hand, as lean as a heap gets: due time and index in the
// heap, the calls beside it (none copied at a pop), each put back with its next due
// time when called: the same calls, frame for frame, as the routines'.
struct LeanHeap {
    struct Due {
        double when;
        uint32_t index;
        bool operator>(const Due& o) const { return when > o.when; }
    };
    std::vector<float> every;
    std::vector<std::function<void()>> calls;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> heap;
    double now = 0;

    explicit LeanHeap(int& counter) {
        for (float w : WaitTimes()) {
            heap.push({w, static_cast<uint32_t>(calls.size())});
            every.push_back(w);
            calls.emplace_back([&counter] { ++counter; });
        }
        now = 1.0 / 60;  // where the routines' world stands once they are made
    }
    void Frame() {
        now += 1.0 / 60;
        while (heap.top().when <= now) {
            const uint32_t i = heap.top().index;
            heap.pop();
            calls[i]();
            heap.push({now + every[i], i});  // as a routine's next wait, counted from the frame it resumed in
        }
    }
};

void BM_CallTimedFromLeanHeap(benchmark::State& state) {
    int counter = 0;
    LeanHeap heap(counter);
    for (auto _ : state)
        heap.Frame();
    state.counters["resumed_per_frame"] =
        static_cast<double>(counter) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(counter);
}
BENCHMARK(BM_CallTimedFromLeanHeap);

// The floor under any coroutine scheduler: bare coroutines resumed from a vector
// and re-queued by their await.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{eng::co::coroutine_handle<promise_type>::from_promise(*this)}; }
        eng::co::suspend_always initial_suspend() noexcept { return {}; }
        eng::co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    eng::co::coroutine_handle<promise_type> h;
};
std::vector<eng::co::coroutine_handle<>>* g_next = nullptr;
struct Requeue {
    bool await_ready() const noexcept { return false; }
    void await_suspend(eng::co::coroutine_handle<> h) const { g_next->push_back(h); }
    void await_resume() const noexcept {}
};
Bare BareLoop(int& counter) {
    for (;;) {
        co_await Requeue{};
        ++counter;
    }
}

void BM_ResumeBareCoroutines(benchmark::State& state) {
    int counter = 0;
    std::vector<eng::co::coroutine_handle<>> now, next;
    g_next = &next;
    for (int i = 0; i < 10000; ++i)
        now.push_back(BareLoop(counter).h);
    for (auto _ : state) {
        for (auto h : now)
            h.resume();
        now.swap(next);
        next.clear();
    }
    for (auto h : now)
        h.destroy();
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ResumeBareCoroutines);

// The peers side by side, each for the same frames: what both computed (resumes
// and calls counted), for the check that they did the same work, and the counted
// part of a --count run.
struct Side {
    const char* name;
    const char* peer;  // the side it is measured against
    int (*run)(int frames);
};

[[gnu::noinline]] int MeasuredFrames(const Side& side, int frames) { return side.run(frames); }

const Side kSides[] = {
    {"routines", "functions",
     [](int frames) {
         eng::World world;
         Host* host = world.CreateObject("H")->AddComponent<Host>();
         int counter = 0;
         for (int i = 0; i < 10000; ++i)
             host->StartRoutine(EveryFrame(counter));
         world.Step(0.0f);
         counter = 0;
         for (int f = 0; f < frames; ++f)
             ++world.time.frameCount, world.scheduler.RunFramePhase();
         return counter;
     }},
    {"functions", nullptr,
     [](int frames) {
         int counter = 0;
         std::vector<std::function<void()>> fns;
         for (int i = 0; i < 10000; ++i)
             fns.emplace_back([&counter, i] { counter += (i >= 0); });
         for (int f = 0; f < frames; ++f)
             for (auto& fn : fns)
                 fn();
         return counter;
     }},
    {"timed-routines", "lean-heap",
     [](int frames) {
         int counter = 0;
         TimedRoutines routines(counter);
         for (int f = 0; f < frames; ++f)
             routines.Frame();
         return counter;
     }},
    {"lean-heap", nullptr,
     [](int frames) {
         int counter = 0;
         LeanHeap heap(counter);
         for (int f = 0; f < frames; ++f)
             heap.Frame();
         return counter;
     }},
};

const Side* SideNamed(const char* name) {
    for (const Side& s : kSides)
        if (!std::strcmp(s.name, name)) return &s;
    return nullptr;
}

// Each pair over the same frames must count the same resumes and calls: a side
// that did less work would look faster for it.
bool SameWork(int frames) {
    bool same = true;
    for (const Side& s : kSides) {
        if (!s.peer) continue;
        const int ours = s.run(frames), theirs = SideNamed(s.peer)->run(frames);
        std::printf("%s vs %s over %d frames: %d and %d %s\n", s.name, s.peer, frames, ours, theirs,
                    ours == theirs ? "(the same)" : "DIFFER");
        same = same && ours == theirs;
    }
    return same;
}

// Prints the usual table, then each pair's time ratio (theirs / ours).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            seconds[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* pairs[][2] = {{"BM_ResumeRoutines", "BM_CallStdFunctions"},
                                  {"BM_ResumeTimedRoutines", "BM_CallTimedFromLeanHeap"}};
        for (auto& [ours, theirs] : pairs) {
            auto a = seconds.find(ours), b = seconds.find(theirs);
            if (a == seconds.end() || b == seconds.end() || a->second <= 0) continue;
            std::printf("%s vs %s: CPU time theirs/ours = %.2fx\n", ours, theirs, b->second / a->second);
        }
    }
    std::map<std::string, double> seconds;
};

}  // namespace

// --count SIDE [FRAMES]: one side alone for the instruction counter
// (bench/peer-counts); --check [FRAMES]: the pairs' counts only. Otherwise the
// counts are checked, then the benchmarks run.
int main(int argc, char** argv) {
    if (argc >= 3 && !std::strcmp(argv[1], "--count")) {
        const Side* side = SideNamed(argv[2]);
        if (!side) {
            std::fprintf(stderr, "bench_core: no side '%s'\n", argv[2]);
            return 2;
        }
        const int frames = argc >= 4 ? std::atoi(argv[3]) : 600;
        std::printf("frames %d\nresult %d\n", frames, MeasuredFrames(*side, frames));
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
