#pragma once
// The defence field of DefenceFixture.h with what stands in the village: the
// scene text's objects and templates are given by each test on top of the route
// (origin to z = 20), the spawner at the origin and the sword template "Grunt"
// (3 health, 2 units a second, its hit collider 4.55 above the path).

#include <filesystem>
#include <string>

#include "DefenceFixture.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"
#include "game/defence/EnemySpawner.h"

namespace defendtest {

// An arrow as the pool holds it: a small trigger on a body that does not fall.
inline const std::string kArrowTemplate = R"("Arrow": {"name": "Arrow", "components": [
   {"class": "SphereCollider", "radius": 0.2, "isTrigger": true},
   {"class": "Rigidbody", "useGravity": false}, {"class": "Ammo", "speed": 20}]})";

inline std::string Scene(const std::string& waves, const std::string& objects, const std::string& templates = "") {
    return R"({"name": "Main", "templates": {)" + defencetest::EnemyTemplate("Grunt", "Sword", 3) +
           (templates.empty() ? "" : ", " + templates) + R"(},
 "objects": [
  {"name": "GameManager", "components": [{"class": "GameManager"}]},
  {"name": "Route", "tag": "EnemyRoute", "components": [{"class": "Path", "type": "Polyline"}],
   "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 20]}]},
  {"name": "Area", "tag": "Enemy/Area",
   "components": [{"class": "EnemySpawner", "enemyRoute": {"path": "Route", "component": "Path"},
                   "waveDatas": )" +
           waves + "}]}" + (objects.empty() ? "" : ", " + objects) + "]}";
}

struct Field {
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::SceneLoader loader{dir.path().string()};
    std::string error;
    game::EnemySpawner* spawner = nullptr;

    explicit Field(const std::string& text, uint64_t seed = 1) : world(seed) {
        game::RegisterAllComponents(eng::ComponentRegistry::Global());
        std::filesystem::create_directories(dir.path() / "scenes");
        testing_support::WriteText(dir.path() / "scenes/Defend.json", text);
        if (!loader.RegisterScene(world, "scenes/Defend.json", error)) return;
        if (!world.LoadScene("Main", &error)) return;
        spawner = world.FindObjectOfType<game::EnemySpawner>();
    }
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            world.Step(dt);
    }
    template <class F>
    bool RunUntil(F done, float limit = 60, float dt = 0.02f) {
        for (float t = 0; t < limit; t += dt) {
            if (done()) return true;
            world.Step(dt);
        }
        return done();
    }
    // Active or not, by its path from a root.
    eng::GameObject* Find(const std::string& path) {
        eng::GameObject* found = nullptr;
        world.VisitObjects([&](eng::GameObject& go) {
            if (go.path() == path) found = &go;
            return !found;
        });
        return found;
    }
    // The hit collider's object of the i-th registered enemy.
    eng::GameObject* Hit(size_t i) {
        if (i >= spawner->enemies.size() || !spawner->enemies[i]) return nullptr;
        auto* walker = spawner->enemies[i]->GetComponentInChildren<game::PathFollow>(true);
        return walker ? &walker->gameObject() : nullptr;
    }
    // Starts the first wave now: it is announced 5 s after the start, fights 2.4 s later.
    bool ReachFight(float limit = 20) {
        spawner->SetCurrentCooldown(0);
        return RunUntil([&] { return !spawner->enemies.empty(); }, limit);
    }
};

}  // namespace defendtest
