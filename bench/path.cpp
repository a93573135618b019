// The enemy route's per-frame load: every walker asks for its point and facing
// once a frame, and the route is rebuilt only when a control point moves.
//   walk: ns per PointAt + RotationAt on an unmoved 12-point curve;
//   nearest: ns per NearestDistance;
//   rebuild: ns per query right after a control point moved (table rebuilt).
// Run: build/bench/bench/bench_path   (configure with -DCMAKE_BUILD_TYPE=Release)

#include "engine/path/Path.h"

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"

namespace {

struct Route {
    eng::World world;
    eng::Path* path;
    eng::GameObject* first = nullptr;
    Route() {
        eng::GameObject* root = world.CreateObject("Route");
        path = root->AddComponent<eng::Path>();
        for (int i = 0; i < 12; ++i) {
            eng::GameObject* p = world.CreateObject("P" + std::to_string(i), &root->transform);
            p->transform.SetPosition({static_cast<float>(i % 2) * 8, 0, static_cast<float>(i) * 10});
            if (!first) first = p;
        }
    }
};

void BM_Walk(benchmark::State& state) {
    Route r;
    float length = r.path->Length(), d = 0;
    for (auto _ : state) {
        d = d + 0.37f > length ? 0 : d + 0.37f;
        benchmark::DoNotOptimize(r.path->PointAt(d));
        benchmark::DoNotOptimize(r.path->RotationAt(d));
    }
}
BENCHMARK(BM_Walk);

void BM_Nearest(benchmark::State& state) {
    Route r;
    float x = 0;
    for (auto _ : state) {
        x = x > 50 ? 0 : x + 0.5f;
        benchmark::DoNotOptimize(r.path->NearestDistance({x, 1, x * 2}));
    }
}
BENCHMARK(BM_Nearest);

void BM_Rebuild(benchmark::State& state) {
    Route r;
    float y = 0;
    for (auto _ : state) {
        y = y > 1 ? 0 : y + 0.01f;
        r.first->transform.SetPosition({0, y, 0});
        benchmark::DoNotOptimize(r.path->Length());
    }
}
BENCHMARK(BM_Rebuild);

}  // namespace

BENCHMARK_MAIN();
