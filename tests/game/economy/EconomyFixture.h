/*
 * Loads a generated scene into a test world, then drives it by calling trigger handlers and
 * stepping frames by hand. Village composes the scene text, keeps pointers to the components under
 * test and adds a FakeStack to the player. Requests reach that stack through the world's
 * DeliveryEvents, and each landed unit goes back through the callback that came with its request.
 * The slots hold the pieces and the inventory holds the counts, so the two differ while a piece is
 * in flight. A test must check ok() before it uses the pointers or helpers, since a failed load
 * leaves them null.
 */
#pragma once
// A small village from JSON: a camera, the screen canvas, the player (a collider,
// its movement and its inventory), and one property with its builder zone, its
// buildings and a scaffold. A stand-in for the carried stack answers the builder's
// delivery requests as the stack does: entry by entry, the missing units it has,
// one launched every 0.05 s, each arriving 2 × 0.1 s later, taken off the
// inventory's count and then reported through the callback.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tween.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/SceneFixture.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"
#include "game/economy/Builder.h"
#include "game/economy/BuilderUI.h"
#include "game/economy/BuilderUIGrid.h"
#include "game/economy/Property.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerMovement.h"
#include "game/resources/Inventory.h"

namespace economytest {

using game::ResourceType;

class FakeStack : public eng::Component {
public:
    // Seconds between two launches of one request. Three units leave at about 0, 0.05 and 0.1 s
    // and land at about 0.2, 0.25 and 0.3 s, rounded up to whole frames.
    static constexpr float kLaunchGap = 0.05f;
    // Coins and pieces share this flight time, so units of one request land in the order they were
    // launched.
    static constexpr float kFlight = 0.2f;

    std::vector<game::StackData> slots;  // pieces on the back, lowest first
    // Counts every event received, including one that finds nothing to deliver.
    int requests = 0;
    game::MulticastEvent<>::Id id = 0;

    // A piece of `type` on the back, counted by the inventory as it would be.
    eng::GameObject* Carry(ResourceType type, int count = 1) {
        eng::GameObject* last = nullptr;
        for (int i = 0; i < count; ++i) {
            // The piece hangs under the player, so it is no world root until a delivery detaches
            // it.
            last = world().CreateObject("Piece", &transform());
            // The size is read before the insert, so the first piece gets index 0.
            slots.emplace_back(static_cast<int32_t>(slots.size()), last, type, false);
            Inventory().UpdateResourceCount(type, 1);
        }
        // The newest piece, or null when count is zero or less.
        return last;
    }
    // Falls at launch, when a slot is emptied, whereas the inventory's count falls only on
    // landing.
    int Carried(ResourceType type) const {
        // The IsEmpty test comes first because an emptied slot is reset to type Wood and would
        // otherwise be counted as wood.
        return static_cast<int>(std::count_if(
            slots.begin(), slots.end(), [type](const game::StackData& s) { return !s.IsEmpty && s.Type == type; }));
    }
    // Needs an Inventory on the same object. The village scene puts one on the player.
    game::Inventory& Inventory() const { return *gameObject().GetComponent<game::Inventory>(); }

    void OnEnable() override {
        id = game::DeliveryEvents::Of(world()).delivery.Add(
            [this](eng::Vec3 at, const std::vector<game::BuilderData>& datas, const game::ExportArrival& arrived) {
                ++requests;
                // Each request runs as its own routine, so a second one may start while the first
                // is still launching.
                StartRoutine(Deliver(at, datas, arrived));
            });
    }
    void OnDisable() override { game::DeliveryEvents::Of(world()).delivery.Remove(id); }

private:
    // The list and the callback are taken by value because the routine goes on after the event
    // handler has returned, when references to its arguments may be gone.
    eng::Routine Deliver(eng::Vec3 at, std::vector<game::BuilderData> datas, game::ExportArrival arrived) {
        for (const game::BuilderData& d : datas) {
            // Worked out from the copy made at request time: 5 required and 2 imported leaves 3 to
            // send. Units that land later do not change it.
            int missing = d.requiredCount - d.importedCount;
            if (missing <= 0) continue;
            // Coins and gems have no pieces in the slots. They are paid from the inventory's count
            // and reported with true, an empty record and their type, while a piece is reported
            // with false and its own record.
            if (d.Type == ResourceType::Coin || d.Type == ResourceType::Gem) {
                // With 5 missing and 3 held, 3 are launched. The count drops only on landing, so
                // the number is fixed here and not checked again in the loop.
                const int n = std::min(missing, Inventory().GetResourceAmount(d.Type));
                for (int a = 0; a < n; ++a) {
                    // Copied for the lambda, since the last flight lasts longer than the last
                    // launch gap and the routine, with its d, may have ended by then.
                    const ResourceType type = d.Type;
                    Invoke(
                        [this, type, arrived] {
                            Inventory().UpdateResourceCount(type, -1);
                            arrived(true, game::StackData{}, type);
                        },
                        kFlight);
                    co_await eng::WaitSeconds{kLaunchGap};
                }
                continue;
            }
            for (game::StackData& slot : slots) {
                if (missing == 0) break;
                if (slot.IsEmpty || slot.Type != d.Type) continue;
                --missing;
                // The record is taken before the slot is cleared, because the landing callback
                // still needs the piece and its type.
                game::StackData record(0, slot.Obj, slot.Type, false);
                // Emptied at launch, so neither this loop nor an overlapping request can send the
                // same piece twice. The slot stays in the vector, which keeps the order of the
                // others.
                slot.Set(0, {}, ResourceType::Wood, true);
                eng::GameObject* piece = record.Obj.get();
                // Without a parent the piece is a world root, which is where LoosePieces looks for
                // it.
                piece->transform.SetParent(nullptr, true);
                eng::Tween::Move(piece->transform, at, kFlight).OnComplete([this, record, arrived] {
                    // The count drops before the report, so whoever handles the arrival already
                    // sees the lower amount.
                    Inventory().UpdateResourceCount(record.Type, -1);
                    arrived(false, record, ResourceType::Wood);
                });
                co_await eng::WaitSeconds{kLaunchGap};
            }
        }
    }
};

// `levels`: the builder's levelDataHolder as JSON; `buildings`: how many levels
// the property has; `extra`: more objects (each with a leading comma).
inline std::string VillageScene(const std::string& levels, int buildings, const std::string& extra = "") {
    // list becomes the property's paths and objects the children they point to. Two buildings give
    // "House/Level 0" and "House/Level 1", and only Level 0 starts active.
    std::string list, objects;
    for (int i = 0; i < buildings; ++i) {
        const std::string name = "Level " + std::to_string(i);
        list += std::string(i ? ", " : "") + "\"House/" + name + "\"";
        objects += R"(, {"name": ")" + name + R"(", "active": )" + (i == 0 ? "true" : "false") + "}";
    }
    // The components find each other by path, such as "House/Zone/Drop", so renaming an object
    // here means changing each path to it. The arguments are spliced in unescaped and must be
    // valid JSON.
    return std::string(R"({
 "templates": {
  "Panel": {"name": "Panel", "components": [{"class": "RectTransform", "sizeDelta": [200, 50]},
   {"class": "BuilderUIGrid", "rowTemplate": "Row"}]},
  "Row": {"name": "Row", "components": [{"class": "RectTransform", "sizeDelta": [200, 50]},
   {"class": "BuilderUI", "image": {"path": "Row/Icon", "component": "Image"}, "text": {"path": "Row/Count", "component": "Text"}}],
   "children": [{"name": "Icon", "components": [{"class": "RectTransform"}, {"class": "Image"}]},
                {"name": "Count", "components": [{"class": "RectTransform"}, {"class": "Text"}]}]},
  "Puff": {"name": "Puff"},
  "Log": {"name": "Log"}
 },
 "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0], "components": [{"class": "Camera"}]},
  {"name": "Canvas", "tag": "Canvas", "components": [{"class": "Canvas"}]},
  {"name": "Player", "tag": "Player", "components": [{"class": "BoxCollider"}, {"class": "PlayerMovement"},
   {"class": "Inventory", "woodTemplate": "Log", "stoneTemplate": "Log", "ironTemplate": "Log", "logImage": "Log",
    "stoneImage": "Brick", "coinImage": "Coin"}]},
  {"name": "Stranger", "components": [{"class": "BoxCollider"}]},
  {"name": "House", "position": [0, 0, 8], "components": [{"class": "Property", "index": 0, "psBuild": "Puff",
    "goCollider": "House/Solid", "buildings": [)") +
           list + R"(]}],
   "children": [
    {"name": "Solid", "active": false},
    {"name": "Scaffold", "active": false, "components": [{"class": "Animator", "controller": {"name": "Scaffold",
      "layers": [{"name": "Base", "states": [{"name": "Idle"},
       {"name": "Tower Building", "speed": 0, "clip": {"name": "Rise", "length": 2.5, "loop": false}}]}]}}]},
    {"name": "Zone", "position": [0, 0, -3], "components": [{"class": "Builder", "builderPanelTemplate": "Panel",
      "exportPosition": "House/Zone/Drop", "uiPositioner": "House/Zone/Anchor",
      "animator": {"path": "House/Scaffold", "component": "Animator"}, "goAnimatedConstruction": "House/Scaffold",
      "levelDataHolder": )" +
           levels + R"(}],
     "children": [{"name": "Drop", "position": [0, 0, 1]}, {"name": "Anchor", "position": [0, 3, 0]}]})" +
           objects + R"(]})" + extra + "]}";
}

struct Village : testing_support::SceneFixture {
    game::Builder* builder = nullptr;
    game::Property* property = nullptr;
    game::Inventory* inventory = nullptr;
    game::PlayerMovement* movement = nullptr;
    FakeStack* stack = nullptr;
    eng::Collider* player = nullptr;
    eng::Collider* stranger = nullptr;

    explicit Village(const std::string& levels, int buildings = 3, const std::string& extra = "") {
        // The inventory instance and the joystick input are static and outlive a world, so they
        // are cleared before loading as well as on destruction.
        Reset();
        eng::InputSystem::Of(world).SetScreenSize(1080, 1920);
        const std::string text = VillageScene(levels, buildings, extra);
        // On failure the pointers stay null, ok() is false and the reason is left in error.
        if (!LoadText(text)) return;
        eng::GameObject* p = world.Find("Player");
        inventory = p->GetComponent<game::Inventory>();
        movement = p->GetComponent<game::PlayerMovement>();
        player = p->GetComponent<eng::BoxCollider>();
        stranger = world.Find("Stranger")->GetComponent<eng::BoxCollider>();
        stack = p->AddComponent<FakeStack>();
        builder = world.Find("House/Zone")->GetComponent<game::Builder>();
        property = world.Find("House")->GetComponent<game::Property>();
        // One frame has already passed when a test gets the village.
        Step();
    }
    ~Village() { Reset(); }
    static void Reset() {
        game::Inventory::instance.reset();
        game::Joystick::input = {};
    }
    bool ok() const { return builder != nullptr; }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i)
            world.Step(dt);
    }
    // The half rounds to whole frames: 0.5 s at 0.02 s is 25 frames even if the division comes out
    // just below 25.
    void Run(float seconds, float dt = 0.02f) { Step(static_cast<int>(seconds / dt + 0.5f), dt); }

    game::BuilderUIGrid* panel() const { return builder->Panel(); }
    // 1 means the panel stands at its resting size. The panel must exist.
    float panelScale() const { return panel()->transform().localScale().x / panel()->defaultScale.x; }
    // What each row of the panel shows.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        // Empty entries are skipped, so an index into the result need not match one into uiArray.
        for (const auto& row : panel()->uiArray)
            if (row) out.push_back(row->GetComponent<game::BuilderUI>()->text.get()->text);
        return out;
    }
    // Pieces left lying in the world (a carried piece stands under the player).
    int LoosePieces() const {
        int n = 0;
        for (eng::Transform* root : world.roots())
            if (root->gameObject().name == "Piece" && !root->gameObject().isDestroyed()) ++n;
        return n;
    }
    eng::GameObject* Building(int i) const { return property->buildings[static_cast<size_t>(i)].get(); }
    // Walks in without steering and waits for the deliveries to land.
    void StopInZone(float wait = 3) {
        // The handler is called directly, so the player need not be moved into the zone.
        builder->OnTriggerEnter(*player);
        Run(wait);
    }
};

}  // namespace economytest
