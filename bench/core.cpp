// The engine core's hot paths against the plain C++ they stand in for:
//   per-frame dispatch of N components vs a plain loop of virtual calls over the
//   same components;
//   resuming 10,000 waiting routines vs calling 10,000 std::functions.
// Run: build/default/bench/bench_core

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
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
    for (auto _ : state)
        world.scheduler.RunFramePhase(), ++world.time.frameCount;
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

}  // namespace

BENCHMARK_MAIN();
