/*
 * Builds the JSON of a scene from small text pieces, writes it to a temporary folder and loads it
 * through the real scene loader into a world that tests step by hand. The string functions nest:
 * waves and templates go into SceneText, whose result Field writes, registers and loads. A test
 * then drives time with Run or RunUntil and reaches the enemies through the spawner. Loading can
 * fail without an exception, so check error or spawner before using the rest.
 */
#pragma once
// A small defence field read from a scene file: a straight enemy route 20 units
// long from the origin along +z, the spawner at its start with a wave list given
// by the test, and two enemy templates (a sword with 3 health walking 2 units a
// second, an ogre with 1 health) whose bodies dissolve through a kill material, and
// a kind made only of data ("Spear": its own animation names, riding 3 high).

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/PathFollow.h"
#include "game/flow/GameManager.h"

namespace defencetest {

// A wave of `count` swords, one every `rate` seconds after `before` seconds.
inline std::string Wave(int count, int waitAfter = 0, float timeScale = 1, int before = 0, float rate = 0) {
    // Yields one JSON object without brackets around it; the caller joins several into the array.
    // Wave(2, 7) gives one group of 2 with "waitAfter" 7. std::to_string writes floats with six
    // decimals, so 0.5 becomes 0.500000 and anything below a millionth is lost.
    return "{\"enemies\": [{\"enemy\": \"Grunt\", \"count\": " + std::to_string(count) +
           ", \"waitBefore\": " + std::to_string(before) + ", \"spawnRate\": " + std::to_string(rate) +
           "}], \"timeScale\": " + std::to_string(timeScale) + ", \"waitAfter\": " + std::to_string(waitAfter) + "}";
}

// Five one-sword waves whose cooldowns after them are 10, 11, ... 14.
inline std::string FiveWaves() {
    // Five is the shortest list the spawner accepts. The differing cooldowns let a test tell which
    // wave was played.
    std::string list;
    for (int i = 0; i < 5; ++i)
        list += (i ? ", " : "") + Wave(1, 10 + i);
    return "[" + list + "]";
}

// Returns a single "name": {...} member for the templates object, not a document of its own.
// `name` is what waves refer to, `kind` the component class.
inline std::string EnemyTemplate(const std::string& name, const std::string& kind, int health) {
    std::string t = R"("NAME": {"name": "NAME", "children": [
      {"name": "Model", "components": [{"class": "Animator", "controller": {"name": "NAME",
        "parameters": [{"name": "Sword Run", "type": "Trigger"}, {"name": "Cudgel Run", "type": "Trigger"},
                       {"name": "Sword Attack", "type": "Bool"}, {"name": "Cudgel Attack", "type": "Bool"},
                       {"name": "Die", "type": "Trigger"}],
        "layers": [{"name": "Base", "states": [{"name": "Walk"}]}]}}],
       "children": [
        {"name": "Hit", "tag": "Enemy", "layer": "Enemy",
         "components": [{"class": "SphereCollider", "radius": 0.5},
                        {"class": "KIND", "health": HEALTH, "speed": 2, "mainBody": "NAME/Model",
                         "goEmojis": ["NAME/Smile"]}]},
        {"name": "Body", "components": [{"class": "MeshRenderer"},
          {"class": "CutoffEffect", "killMaterial": {"name": "Kill", "floats": {"_Cutoff_Height": 3}}}],
         "children": [{"name": "Head", "components": [{"class": "MeshRenderer"}]}]}]},
      {"name": "Smile", "active": false}]})";
    // Replaces each occurrence and goes on searching behind the inserted text, so a value that
    // contains its own key cannot loop forever. The search is case-sensitive: "name" and "health"
    // stay as JSON keys while NAME and HEALTH are filled in.
    auto put = [&](const std::string& key, const std::string& value) {
        for (size_t at = t.find(key); at != std::string::npos; at = t.find(key, at + value.size()))
            t.replace(at, key.size(), value);
    };
    // Later calls also scan what earlier ones inserted, so a name must not contain KIND or HEALTH.
    put("NAME", name);
    put("KIND", kind);
    put("HEALTH", std::to_string(health));
    return t;
}

// A kind with no class of its own: a controller that knows none of the village's
// names, and a PathFollow naming its own.
inline std::string DataKindTemplate() {
    // The three names given to PathFollow must match the controller's parameters above them letter
    // for letter. The default waves never spawn this kind; a test has to name "Spear" in its own
    // wave list.
    return R"("Spear": {"name": "Spear", "children": [
      {"name": "Model", "components": [{"class": "Animator", "controller": {"name": "Spear",
        "parameters": [{"name": "Spear Run", "type": "Trigger"}, {"name": "Spear Attack", "type": "Bool"},
                       {"name": "Spear Halt", "type": "Bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Walk"}],
                    "transitions": [{"to": "Walk", "conditions": [{"mode": "If", "parameter": "Spear Run"}]}]}]}}],
       "children": [
        {"name": "Hit", "tag": "Enemy", "layer": "Enemy",
         "components": [{"class": "SphereCollider", "radius": 0.5},
                        {"class": "PathFollow", "health": 2, "speed": 2, "mainBody": "Spear/Model",
                         "goEmojis": ["Spear/Smile"], "runTrigger": "Spear Run", "attackFlag": "Spear Attack",
                         "pathEndFlag": "Spear Halt", "bodyHeight": 3}]},
        {"name": "Body", "components": [{"class": "MeshRenderer"},
          {"class": "CutoffEffect", "killMaterial": {"name": "Kill", "floats": {"_Cutoff_Height": 3}}}]}]},
      {"name": "Smile", "active": false}]})";
}

// `waves` is pasted in unchecked as the value of "waveDatas", so it must be a complete JSON array,
// brackets included. The banner's scale of 2 is deliberate for the tests: an animation that ends
// at 1 instead of the object's own scale shows up.
inline std::string SceneText(const std::string& waves) {
    std::string grunt = EnemyTemplate("Grunt", "Sword", 3);
    std::string ogre = EnemyTemplate("Brute", "Ogre", 1);
    return R"({"name": "Main", "templates": {)" + grunt + ", " + ogre + ", " + DataKindTemplate() + R"(},
 "objects": [
  {"name": "GameManager", "components": [{"class": "GameManager"}]},
  {"name": "Route", "tag": "EnemyRoute", "components": [{"class": "Path", "type": "Polyline"}],
   "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 20]}]},
  {"name": "Banner", "active": false, "scale": [2, 2, 2]},
  {"name": "Exclamation", "active": false},
  {"name": "Timer", "tag": "Timer", "components": [{"class": "Image"},
   {"class": "Timer", "waveText": {"path": "Timer/Wave", "component": "Text"}}],
   "children": [{"name": "Wave", "components": [{"class": "Text"}]}]},
  {"name": "Area", "tag": "Enemy/Area",
   "components": [{"class": "EnemySpawner", "enemyRoute": {"path": "Route", "component": "Path"},
                   "goEnemyComingUI": "Banner", "exclamation": "Exclamation", "waveDatas": )" +
           waves + "}]}]}";
}

// The order of the members matters. The services and the loader take the folder's path, and
// `current` refers to the world, so each must come after what it uses; destruction runs the other
// way, with the folder last.
struct Field {
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::SceneLoader loader{dir.path().string()};
    std::string error;
    // Not owned. Null if the scene did not load, and stale once the scene is replaced, as after a
    // restart; look it up again then.
    game::EnemySpawner* spawner = nullptr;

    // A failure leaves `spawner` null and the reason in `error`, which lets tests of refused wave
    // lists build a Field as usual.
    explicit Field(const std::string& waves = FiveWaves(), uint64_t seed = 1) : world(seed) {
        game::RegisterAllComponents(eng::ComponentRegistry::Global());
        std::filesystem::create_directories(dir.path() / "scenes");
        testing_support::WriteText(dir.path() / "scenes/Waves.json", SceneText(waves));
        if (!loader.RegisterScene(world, "scenes/Waves.json", error)) return;
        Load();
    }
    // Kept apart from registration so that a test can load the scene again and get the new
    // spawner. On failure the old pointer stays as it was.
    bool Load() {
        if (!world.LoadScene("Main", &error)) return false;
        spawner = world.FindObjectOfType<game::EnemySpawner>();
        return true;
    }
    // Seconds are real ones: each step passes dt whatever the time scale, so at half speed Run(1)
    // advances game time by less. The small slack absorbs rounding in the sum: Run(0.02f) makes
    // exactly one step, not two.
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            world.Step(dt);
    }
    // Steps until `done` holds, for at most `limit` real seconds; false on timeout.
    template <class F>
    bool RunUntil(F done, float limit = 60, float dt = 0.02f) {
        // `done` is asked before each step, so a condition that already holds costs no time, and a
        // `done` that records values sees each state once.
        for (float t = 0; t < limit; t += dt) {
            if (done()) return true;
            world.Step(dt);
        }
        // The state after the last step has not been looked at yet.
        return done();
    }
    // The index counts living enemies, so it shifts when one dies: hitting Walker(0) twice can
    // strike two different enemies.
    game::PathFollow* Walker(size_t i) {
        if (i >= spawner->enemies.size() || !spawner->enemies[i]) return nullptr;
        return spawner->enemies[i]->GetComponentInChildren<game::PathFollow>(true);
    }
    // Kills only those already spawned. The world is not stepped here, so the loop ends only
    // because a death takes the enemy off the spawner's list within Damage itself.
    void KillAll() {
        while (!spawner->enemies.empty()) {
            game::PathFollow* w = Walker(0);
            // Without a walker the list would never shrink, so give up instead of looping forever.
            if (!w) return;
            w->Damage(w->health);
        }
    }
};

}  // namespace defencetest
