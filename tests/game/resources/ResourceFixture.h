/*
 * Joins the JSON in kShell with the objects a test passes, loads the result into its own World and
 * puts a SlotStack on the player to answer that world's stack events. The services and the current
 * world must exist before the scene loads, the stack joins after the load, and one frame runs
 * before the test gets control. A stack event ends as a recorded request or as a drop; no unit
 * lands by itself here. Tests then advance time with Step or Run and read labels, markers and
 * requests.
 */
#pragma once
// A small harvesting scene from JSON: a camera, the screen canvas with the five
// labels, the pool with four collected markers, the player with its inventory and
// a stand-in for the carried stack, and whatever objects a test adds.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Services.h"
#include "game/core/Singleton.h"
#include "game/core/TestSupport.h"
#include "game/resources/ICarriedStack.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"

namespace resourcetest {

// The carried stack as far as the inventory sees it: a fixed number of slots, and
// every stack event kept; a unit takes the lowest free slot or is dropped.
class SlotStack : public eng::Component, public game::ICarriedStack {
public:
    // One accepted stack event. The arrival callback is only stored, so a test decides when, or
    // whether, the unit lands by calling it.
    struct Request {
        game::ResourceType type;
        std::string piece;
        eng::Vec3 from;
        game::StackArrival arrived;
    };
    std::vector<game::StackData> slots;
    std::vector<Request> requests;
    int dropped = 0;
    // Handle of the listener added in OnEnable; OnDisable needs it to remove that same listener.
    game::MulticastEvent<>::Id id = 0;

    const std::vector<game::StackData>& StackDatas() const override { return slots; }
    void OnEnable() override {
        id = game::DeliveryEvents::Of(world()).stack.Add([this](game::ResourceType type, const eng::TemplateRef& piece, eng::Vec3 from,
                                                 const game::StackArrival& arrived) {
            for (auto& slot : slots)
                if (slot.IsEmpty) {
                    // The slot is taken at the request, not at the landing, so a second event in
                    // the same frame moves on to the next slot.
                    slot.IsEmpty = false;
                    requests.push_back({type, piece.name(), from, arrived});
                    return;
                }
            // Reached only when the loop found no empty slot; the arrival callback of such a unit
            // is not kept.
            ++dropped;
        });
    }
    void OnDisable() override { game::DeliveryEvents::Of(world()).stack.Remove(id); }
};

// The text stops inside the "objects" list on purpose: the list and the root object are still
// open, and Shell closes them after adding the test's own objects. It is not valid JSON alone.
inline const char* kShell = R"({
 "templates": {
  "Marker": {"name": "Marker", "components": [{"class": "RectTransform"}, {"class": "Image"}]},
  "Full": {"name": "Full", "components": [{"class": "RectTransform"}, {"class": "Text", "text": "FULL"}]},
  "Log": {"name": "Log"}, "Brick": {"name": "Brick"}, "Ingot": {"name": "Ingot"}
 },
 "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
   "components": [{"class": "Camera"}]},
  {"name": "Canvas", "tag": "Canvas", "components": [{"class": "Canvas"}], "children": [
   {"name": "Wood", "components": [{"class": "RectTransform"}, {"class": "Text"}]},
   {"name": "Stone", "components": [{"class": "RectTransform"}, {"class": "Text"}]},
   {"name": "Iron", "components": [{"class": "RectTransform"}, {"class": "Text"}]},
   {"name": "Coin", "components": [{"class": "RectTransform"}, {"class": "Text"}]},
   {"name": "Gem", "components": [{"class": "RectTransform"}, {"class": "Text"}]}]},
  {"name": "Pool", "components": [{"class": "ObjectPooler", "pools": [{"index": 1, "objectTemplate": "Marker", "size": 4}]}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, 0], "components": [{"class": "Inventory",
   "woodTemplate": "Log", "stoneTemplate": "Brick", "ironTemplate": "Ingot", "inventoryFullText": "Full",
   "coinImage": "coin", "gemImage": "gem",
   "woodCountText": {"path": "Canvas/Wood", "component": "Text"},
   "stoneCountText": {"path": "Canvas/Stone", "component": "Text"},
   "ironCountText": {"path": "Canvas/Iron", "component": "Text"},
   "coinCountText": {"path": "Canvas/Coin", "component": "Text"},
   "gemCountText": {"path": "Canvas/Gem", "component": "Text"}}]}
)";

struct Shell {
    // Member order matters here: services needs the path of dir, and current needs world.
    // Destruction runs in reverse, so the directory outlives the services that use it.
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::SceneLoader loader{STACKSTEAD_SOURCE_DIR "/assets", Registry()};
    game::Inventory* inventory = nullptr;
    SlotStack* stack = nullptr;
    std::string error;

    // Runs from the initializer of loader, so the game's component classes are registered before
    // the loader receives the registry.
    static eng::ComponentRegistry& Registry() {
        game::RegisterAllComponents(eng::ComponentRegistry::Global());
        return eng::ComponentRegistry::Global();
    }

    // `objects`: more objects for the scene's list, as JSON (each with a leading comma).
    explicit Shell(int freeSlots = 10, const std::string& objects = "") {
        // The inventory instance is static and outlives a fixture, so it is cleared before the
        // load and again in the destructor to keep tests apart.
        game::Inventory::instance.reset();
        eng::InputSystem::Of(world).SetScreenSize(1080, 1920);
        const std::string text = std::string(kShell) + objects + "]}";
        // The scene text is captured by value because it is a local of this constructor, and the
        // callback must not depend on it after the constructor returns.
        world.RegisterScene("Test", [this, text](eng::World& w, std::string& err) {
            eng::Json doc;
            return eng::SceneLoader::ParseJson(text, "test.json", doc, err) &&
                   loader.BuildScene(w, doc, "test.json", err, &text);
        });
        // On failure the pointers stay null, ok() returns false and error holds the loader's
        // message.
        if (!world.LoadScene("Test", &error)) return;
        eng::GameObject* player = world.Find("Player");
        inventory = player->GetComponent<game::Inventory>();
        stack = player->AddComponent<SlotStack>();
        stack->slots.resize(static_cast<size_t>(freeSlots));
        Step();
    }
    ~Shell() {
        game::Inventory::instance.reset();
    }
    bool ok() const { return inventory != nullptr; }
    game::ObjectPooler& pool() { return *game::ObjectPooler::GetInstance(); }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i)
            world.Step(dt);
    }
    // Rounds to the nearest whole frame, since the float quotient can fall just below an integer:
    // 0.3 s at 0.02 s gives 15 frames.
    void Run(float seconds, float dt = 0.02f) { Step(static_cast<int>(seconds / dt + 0.5f), dt); }
    // The markers of pool index 1 that are out (active) now.
    std::vector<eng::GameObject*> MarkersOut() {
        std::vector<eng::GameObject*> out;
        for (auto& ref : pool().poolDictionary[1])
            if (ref && ref->activeSelf()) out.push_back(ref.get());
        return out;
    }
    // The name must be one of the canvas labels in the scene text, because neither the lookup nor
    // the component is checked for null.
    std::string Label(const std::string& name) { return world.Find("Canvas/" + name)->GetComponent<eng::Text>()->text; }
};

}  // namespace resourcetest
