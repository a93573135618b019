/*
 * Writes a tutorial scene as JSON text, loads it into a world and hands tests the components they
 * drive. TutorialScene splices the tower's costs and buildings into a fixed scene, and the
 * Tutorial constructor loads that text and looks its components up by tag or path. Tests check
 * ok() before using the pointers, then advance time with Run, fake a trigger contact with Enter
 * and read the visible objects from Shown. Object names form the paths used in the JSON and in the
 * lookups, so a renamed object must be changed in both.
 */
#pragma once
// A small village for the tutorial: the player, the first tower (a property with
// its builder zone) and two more properties, the tutorial's manager with its five
// arrows, the highlight and three trigger volumes, and the save object last.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/SceneFixture.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"
#include "game/economy/Builder.h"
#include "game/economy/Property.h"
#include "game/onboarding/OnboardingManager.h"
#include "game/onboarding/OnboardingTriggers.h"
#include "game/player/PlayerMovement.h"
#include "game/resources/Inventory.h"

namespace onboardingtest {

// `levels`: the first builder's levelDataHolder; `buildings`: the first tower's
// number of levels.
inline std::string TutorialScene(const std::string& levels, int buildings) {
    // For two buildings, list becomes "Tower/L0", "Tower/L1" and objects gets L0 active and L1
    // inactive. Each entry in objects starts with a comma because it follows the Zone child in the
    // same array; with zero buildings both strings stay empty and the JSON is still valid.
    std::string list, objects;
    for (int i = 0; i < buildings; ++i) {
        list += std::string(i ? ", " : "") + "\"Tower/L" + std::to_string(i) + "\"";
        objects += R"(, {"name": "L)" + std::to_string(i) + R"(", "active": )" + (i ? "false" : "true") + "}";
    }
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes. Arrows
    // start inactive, so one that Shown lists has been switched on after loading.
    auto arrow = [](const std::string& name) {
        return R"({"name": ")" + name +
               R"(", "active": false, "position": [0, 3, 0], "components": [{"class": "OnboardingArrow"}]})";
    };
    auto trigger = [](const std::string& name, int x) {
        return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) +
               R"(, 0, 0], "components": [{"class": "BoxCollider", "isTrigger": true}, {"class": "OnboardingTriggers"}]})";
    };
    // The levels text is pasted in as it stands and must itself be a valid JSON array. Component
    // references give the path and the class apart, and a path starts at the root object's name,
    // in templates too, as in Row/Icon.
    return R"({
 "templates": {
  "Panel": {"name": "Panel", "components": [{"class": "RectTransform", "sizeDelta": [200, 50]},
   {"class": "BuilderUIGrid", "rowTemplate": "Row"}]},
  "Row": {"name": "Row", "components": [{"class": "RectTransform", "sizeDelta": [200, 50]},
   {"class": "BuilderUI", "image": {"path": "Row/Icon", "component": "Image"}, "text": {"path": "Row/Count", "component": "Text"}}],
   "children": [{"name": "Icon", "components": [{"class": "RectTransform"}, {"class": "Image"}]},
                {"name": "Count", "components": [{"class": "RectTransform"}, {"class": "Text"}]}]},
  "Log": {"name": "Log"}
 },
 "objects": [
  {"name": "Camera", "tag": "MainCamera", "components": [{"class": "Camera"}]},
  {"name": "Canvas", "tag": "Canvas", "components": [{"class": "Canvas"}]},
  {"name": "Player", "tag": "Player", "components": [{"class": "BoxCollider"}, {"class": "PlayerMovement"},
   {"class": "Inventory", "woodTemplate": "Log", "stoneTemplate": "Log", "ironTemplate": "Log"}]},
  {"name": "Stranger", "components": [{"class": "BoxCollider"}]},
  {"name": "Tower", "position": [0, 0, 8], "components": [{"class": "Property", "index": 0, "buildings": [)" +
           list + R"(]}], "children": [
    {"name": "Zone", "components": [{"class": "Builder", "builderPanelTemplate": "Panel", "levelDataHolder": )" +
           levels + R"(}]})" + objects + R"(]},
  {"name": "House A", "components": [{"class": "Property", "index": 1, "buildings": ["House A/L0"]}],
   "children": [{"name": "L0"}, {"name": "Zone", "components": [{"class": "Builder", "builderPanelTemplate": "Panel",
    "levelDataHolder": [{"Datas": [{"Type": "Wood", "requiredCount": 3}]}]}]}]},
  {"name": "House B", "components": [{"class": "Property", "index": 2, "buildings": ["House B/L0"]}],
   "children": [{"name": "L0"}]},
  {"name": "Tutorial", "tag": "OnboardingManager", "components": [{"class": "OnboardingManager",
    "properties": ["Tower", "House A", "House B"],
    "firstTower": {"path": "Tower", "component": "Property"},
    "firstBuilder": {"path": "Tower/Zone", "component": "Builder"},
    "callParticle": "Tutorial/Highlight", "firstArrow": "Tutorial/First", "woodArrow": "Tutorial/Wood",
    "woodReturnArrow": "Tutorial/Wood Back", "stoneArrow": "Tutorial/Stone", "stoneReturnArrow": "Tutorial/Stone Back"}],
   "children": [{"name": "Highlight"}, )" +
           arrow("First") + ", " + arrow("Wood") + ", " + arrow("Wood Back") + ", " + arrow("Stone") + ", " +
           arrow("Stone Back") + ", " + trigger("Trigger 1", 10) + ", " + trigger("Trigger 2", 20) + ", " +
           trigger("Trigger 3", 30) + R"(]},
  {"name": "SaveObject", "tag": "SaveObject", "components": [{"class": "Save", "properties": [
    {"path": "Tower", "component": "Property"}, {"path": "House A", "component": "Property"},
    {"path": "House B", "component": "Property"}]}]}
 ]})";
}

// Level 0 costs 6 wood, level 1 (the one the tutorial fetches for) 15 wood and 10 stone.
inline const std::string kTwoLevels = R"([{"Datas": [{"Type": "Wood", "requiredCount": 6}]},
  {"Datas": [{"Type": "Wood", "requiredCount": 15}, {"Type": "Stone", "requiredCount": 10}]}])";

// The pointers are borrowed from the world and stay null if the scene fails to load.
struct Tutorial : testing_support::SceneFixture {
    game::OnboardingManager* manager = nullptr;
    game::Inventory* inventory = nullptr;
    game::Property* tower = nullptr;
    game::Builder* builder = nullptr;
    eng::Collider* player = nullptr;
    // A collider on an object without the Player tag, for contacts that do not come from the
    // player.
    eng::Collider* stranger = nullptr;

    // `before` runs on the built scene before its first frame.
    explicit Tutorial(const std::string& levels = kTwoLevels, int buildings = 3, const std::string& storedRecord = "") {
        // Inventory::instance is static and outlives a single fixture, so it is cleared before
        // loading as well as in the destructor.
        Reset();
        // The record has to be in the store before the scene with its Save component is loaded and
        // run.
        if (!storedRecord.empty()) services.services.saveStore->Save("GameData", storedRecord);
        eng::InputSystem::Of(world).SetScreenSize(1080, 1920);
        const std::string text = TutorialScene(levels, buildings);
        // The lookups below dereference what they find, so they run only after a successful load.
        // A failure leaves manager null, which is what ok() reports.
        if (!LoadText(text, "tutorial.json")) return;
        manager = world.FindWithTag("OnboardingManager")->GetComponent<game::OnboardingManager>();
        inventory = world.Find("Player")->GetComponent<game::Inventory>();
        player = world.Find("Player")->GetComponent<eng::BoxCollider>();
        stranger = world.Find("Stranger")->GetComponent<eng::BoxCollider>();
        tower = world.Find("Tower")->GetComponent<game::Property>();
        // The full path is needed because House A has a child named Zone too.
        builder = world.Find("Tower/Zone")->GetComponent<game::Builder>();
    }
    // This body runs before the base class is destroyed, so the instance is cleared while the
    // world still exists.
    ~Tutorial() { Reset(); }
    static void Reset() {
        game::Inventory::instance.reset();
    }
    bool ok() const { return manager != nullptr; }
    void Run(float seconds, float dt = 0.01f) {
        // Adding 0.5 rounds to the nearest step count, so a quotient that falls just short of a
        // whole number loses no step. Run(1) makes 100 steps; Run(0.004) gives 0.9, cut to 0, and
        // makes none.
        for (int i = 0, n = static_cast<int>(seconds / dt + 0.5f); i < n; ++i)
            world.Step(dt);
    }
    // The path must name an object in the scene, since the result is dereferenced. Inactive
    // objects have to be found too, because Shown asks about hidden arrows. The visitor returns
    // false at the first match, which ends the walk.
    eng::GameObject& Object(const std::string& path) const {
        eng::GameObject* found = nullptr;
        world.VisitObjects([&](eng::GameObject& go) {
            if (go.path() == path) found = &go;
            return found == nullptr;
        });
        return *found;
    }
    // The tutorial objects shown, by name, in the order of the scene.
    std::string Shown() const {
        std::string out;
        // These names must match the children of Tutorial in the scene text. activeSelf reads the
        // object's own flag, so an inactive parent would not change the result. With the highlight
        // and first arrow on, the result is "Highlight, First".
        for (const char* name : {"Highlight", "First", "Wood", "Wood Back", "Stone", "Stone Back"})
            if (Object(std::string("Tutorial/") + name).activeSelf())
                out += std::string(out.empty() ? "" : ", ") + name;
        return out;
    }
    void Enter(const std::string& trigger, eng::Collider* who = nullptr) {
        // Calls the handler directly, so no physics step or movement is needed; without a second
        // argument the player's collider is the one that enters.
        Object("Tutorial/" + trigger).GetComponent<game::OnboardingTriggers>()->OnTriggerEnter(who ? *who : *player);
    }
    // Returns a reference, so a test can change a requirement in place. Neither index is checked;
    // with kTwoLevels, Entry(1, 1) is the 10 stone of the second level.
    game::BuilderData& Entry(size_t level, size_t i) { return builder->levelDataHolder[level].Datas[i]; }
};

}  // namespace onboardingtest
