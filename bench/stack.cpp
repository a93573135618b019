// What the carried stack adds to one frame: the player with a stack of 100 slots,
// all taken, 60 of the pieces still flying onto the back (their throw and shake
// tweens running), against the same scene with an empty stack.
//   empty: one world frame with nothing on the back;
//   full:  one world frame with the 100 pieces, 60 in flight.
// The difference is the pieces' cost per frame (target: under 20 µs).
// Run: build/bench-release/bench/bench_stack   (configure with -DCMAKE_BUILD_TYPE=Release)

#include "game/resources/Stack.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/resources/Inventory.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kPieces = 100;
constexpr int kInFlight = 60;

const char* kScene = R"({
 "templates": {
  "WoodPiece": {"name": "WoodPiece", "components": [{"class": "ExportResource", "Type": "Wood"}],
   "children": [{"name": "Log", "rotation": [0, 0, 90], "scale": [0.42, 0.92, 0.42],
    "components": [{"class": "MeshRenderer", "shape": "Cylinder"}]}]}
 },
 "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "components": [{"class": "Camera"}]},
  {"name": "Player", "tag": "Player", "components": [
   {"class": "Inventory", "woodTemplate": "WoodPiece", "stoneTemplate": "WoodPiece", "ironTemplate": "WoodPiece"},
   {"class": "Stack", "maxVerticalStack": 50, "maxHorizontalStack": 2, "importDuration": 0.1,
    "stackPointParent": "Player/Mesh/Stack Point"}],
   "children": [{"name": "Mesh", "children": [{"name": "Stack Point", "position": [0, 1, 0.25]}]}]}
 ]})";

struct Scene {
    eng::ScopedLogCapture quiet;
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::SceneLoader loader{STACKSTEAD_ASSETS_DIR, Registry()};
    game::Inventory* inventory = nullptr;
    game::Stack* stack = nullptr;

    static eng::ComponentRegistry& Registry() {
        game::RegisterAllComponents(eng::ComponentRegistry::Global());
        return eng::ComponentRegistry::Global();
    }
    // `landed` pieces on the back, then `flying` more thrown and never landing.
    Scene(int landed, int flying) {
        world.RegisterScene("Bench", [this](eng::World& w, std::string& err) {
            eng::Json doc;
            return eng::SceneLoader::ParseJson(kScene, "bench.json", doc, err) &&
                   loader.BuildScene(w, doc, "bench.json", err, nullptr);
        });
        std::string error;
        if (!world.LoadScene("Bench", &error)) return;
        inventory = world.Find("Player")->GetComponent<game::Inventory>();
        stack = world.Find("Player")->GetComponent<game::Stack>();
        world.Step(kFrame);
        inventory->UpdateResourceCount(game::ResourceType::Wood, {0, 0, 4}, landed);
        for (int i = 0; i < 30; ++i)
            world.Step(kFrame);
        // Long flights: they stay in the air for the whole run.
        stack->importDuration = 1e6f;
        inventory->UpdateResourceCount(game::ResourceType::Wood, {0, 0, 4}, flying);
        world.Step(kFrame);
    }
};

void Frames(benchmark::State& state, int landed, int flying) {
    Scene scene(landed, flying);
    if (!scene.stack) {
        state.SkipWithError("the scene did not load");
        return;
    }
    for (auto _ : state)
        scene.world.Step(kFrame);
    state.counters["flying"] = static_cast<double>(scene.stack->Flying());
    state.counters["counted"] = scene.inventory->WoodCount();
}

void BM_FrameEmptyStack(benchmark::State& state) { Frames(state, 0, 0); }
void BM_FrameFullStack(benchmark::State& state) { Frames(state, kPieces - kInFlight, kInFlight); }

BENCHMARK(BM_FrameEmptyStack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFullStack)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
