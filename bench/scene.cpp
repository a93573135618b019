// Copies of templates (what spawners and pools do at run time) and building a
// scene from an already parsed file.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"

namespace {

// The enemy text gives two drops, each naming just one of these two fields.
struct Drop {
    int wood = 0;
    int stone = 0;
};

class Health : public eng::Component {
public:
    int maximum = 10;
    float regen = 0.5f;
    std::vector<Drop> drops;
};

// Between them the fields cover an object reference, a component reference, a vector and an event.
// The enemy carries this component twice: on the root and on Body, whose copy is the target of the
// root's onFire.
class Aim : public eng::Component {
public:
    eng::Ref<eng::GameObject> muzzle;
    eng::Ref<Health> health;
    eng::Vec3 offset;
    eng::Event onFire;
    void Fire() {}
};

// The strings here are the keys and class names that the JSON below uses, so the two must change
// together. Each benchmark fills its own registry before it builds anything from a document.
void Register(eng::ComponentRegistry& reg) {
    reg.Record<Drop>("Drop").Field("wood", &Drop::wood).Field("stone", &Drop::stone);
    reg.Class<Health>("Health")
        .Field("maximum", &Health::maximum)
        .Field("regen", &Health::regen)
        .Field("drops", &Health::drops);
    reg.Class<Aim>("Aim")
        .Field("muzzle", &Aim::muzzle)
        .Field("health", &Aim::health)
        .Field("offset", &Aim::offset)
        .Field("onFire", &Aim::onFire)
        .Method("Fire", &Aim::Fire);
}

// A root with two components and three children, references between them.
const char* kEnemy = R"({"templates": {"Enemy": {"name": "Enemy", "components": [
      {"class": "Health", "maximum": 30, "drops": [{"wood": 2}, {"stone": 1}]},
      {"class": "Aim", "muzzle": "Enemy/Body/Muzzle", "health": {"path": "Enemy", "component": "Health"},
       "onFire": [{"target": "Enemy/Body", "component": "Aim", "method": "Fire"}]}],
    "children": [
      {"name": "Body", "components": [{"class": "Aim", "muzzle": "Enemy/Body/Muzzle"}],
       "children": [{"name": "Muzzle", "position": [0, 1, 0.5]}]},
      {"name": "Shadow"}]}}, "objects": []})";

void BM_InstantiateTemplate(benchmark::State& state) {
    eng::ComponentRegistry reg;
    Register(reg);
    eng::SceneLoader loader("", reg);
    eng::World world;
    std::string error;
    world.BeginBatch();
    // The document's "objects" list is empty, so this supplies the template and puts no enemy of
    // its own in the scene.
    loader.BuildScene(world, eng::Json::parse(kEnemy), "bench.json", error);
    world.EndBatch();
    eng::TemplateRef enemy = loader.GetTemplate("Enemy", error);
    // Skipping before the loop starts makes the loop run no iterations, so Instantiate is not
    // reached with an empty template.
    if (!enemy) state.SkipWithError(error.c_str());
    std::vector<eng::GameObject*> made;
    for (auto _ : state) {
        made.push_back(eng::Instantiate(world, enemy, eng::Vec3(1, 0, 2), eng::Quat()));
        // Copies are destroyed in groups of 256 with the clock stopped: the figure covers making
        // them only, while the world stays small however many iterations run.
        if (made.size() == 256) {
            state.PauseTiming();
            for (auto* go : made)
                world.Destroy(go);
            world.Step(0.02f);
            made.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantiateTemplate);

// A scene of `n` objects, each with a component and a reference to the one before.
eng::Json MakeScene(int n) {
    eng::Json objects = eng::Json::array();
    for (int i = 0; i < n; ++i) {
        eng::Json aim = {{"class", "Aim"}, {"offset", {i, 0, 1}}};
        // Object 3 points at "O2"; object 0 has nothing before it and gets no muzzle.
        if (i > 0) aim["muzzle"] = "O" + std::to_string(i - 1);
        objects.push_back({{"name", "O" + std::to_string(i)},
                           {"position", {i, 0, 0}},
                           {"components", {{{"class", "Health"}, {"maximum", i}}, aim}}});
    }
    return {{"objects", objects}};
}

void BM_BuildScene(benchmark::State& state) {
    eng::ComponentRegistry reg;
    Register(reg);
    eng::SceneLoader loader("", reg);
    eng::World world;
    eng::Json doc = MakeScene(static_cast<int>(state.range(0)));
    std::string error;
    for (auto _ : state) {
        world.BeginBatch();
        if (!loader.BuildScene(world, doc, "bench.json", error)) state.SkipWithError(error.c_str());
        // The batch is discarded, not ended, so the waking done at a batch's end is left out of
        // this figure. BM_LoadSceneRoots includes it.
        world.DiscardBatch();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildScene)->Arg(100)->Arg(1000);

// A scene of `n` roots, each with a child, loaded the way the game loads one: read
// from text, built in the world's batch and woken at its end. Twice the roots
// should take twice the time; compare the 16000 and 32000 figures.
void BM_LoadSceneRoots(benchmark::State& state) {
    eng::ComponentRegistry reg;
    Register(reg);
    eng::SceneLoader loader("", reg);
    eng::Json scene = MakeScene(static_cast<int>(state.range(0)));
    // Each root gains a child with one Health, so 16000 roots make 32000 objects and 48000
    // components. The items counted at the end are roots, not objects.
    for (auto& object : scene["objects"])
        object["children"] = {{{"name", "Child"}, {"components", {{{"class", "Health"}}}}}};
    // Writing the text happens once, outside the loop; parsing it is part of every timed load.
    const std::string text = scene.dump();
    std::string error;
    for (auto _ : state) {
        // A new world for each load keeps one iteration's objects from slowing the next. Its
        // construction is timed, its destruction below is not.
        auto world = std::make_unique<eng::World>();
        eng::Json doc;
        world->BeginBatch();
        if (!eng::SceneLoader::ParseJson(text, "bench.json", doc, error) ||
            !loader.BuildScene(*world, doc, "bench.json", error, &text))
            state.SkipWithError(error.c_str());
        world->EndBatch();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // Complexity() on the registration fits the times against this number, so it must be the root
    // count.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadSceneRoots)->Arg(16000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

// A pool filled the way the object pool fills one: `n` copies of a template, each
// made under the same parent. Each copy should cost the same however many are
// there already; compare the 10000 and 20000 figures (twice, not four times).
void BM_FillOnePool(benchmark::State& state) {
    eng::ComponentRegistry reg;
    Register(reg);
    eng::SceneLoader loader("", reg);
    std::string error;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<eng::World>();
        world->BeginBatch();
        loader.BuildScene(*world, eng::Json::parse(kEnemy), "bench.json", error);
        world->EndBatch();
        eng::TemplateRef enemy = loader.GetTemplate("Enemy", error);
        if (!enemy) state.SkipWithError(error.c_str());
        eng::GameObject* pool = world->CreateObject("Pool");
        state.ResumeTiming();
        for (int64_t i = 0; i < state.range(0); ++i)
            eng::Instantiate(*world, enemy, eng::Vec3(), eng::Quat(), &pool->transform);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FillOnePool)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
