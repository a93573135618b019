#pragma once
// The player with its inventory and its carried stack in a small scene from JSON
// (a camera, the screen canvas with the coin and gem counters, the pool with coin
// icons), the three piece templates, and a receiving zone that raises the delivery event
// the way a builder zone does and keeps every arrival.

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
#include "game/core/TestSupport.h"
#include "game/economy/Builder.h"
#include "game/resources/Inventory.h"
#include "game/resources/Stack.h"

namespace stacktest {

using game::ResourceType;

// A zone asking for `needs` at its own position; it counts what arrives, as the
// builder does, and removes the pieces it receives.
class Receiver : public eng::Component {
public:
    struct Arrival {
        float time;
        bool isLootable;
        ResourceType type;
        int32_t index;
    };
    std::vector<game::BuilderData> needs;
    std::vector<Arrival> arrivals;
    eng::TemplateRef bare;  // a piece template without a resource tag

    static void Describe(eng::ClassBuilder<Receiver>& c) { ENG_FIELDS(c, bare); }

    void Ask() {
        const game::ExportArrival arrived = [this](bool isLootable, const game::StackData& piece,
                                                   ResourceType lootableType) {
            const ResourceType type = isLootable ? lootableType : piece.Type;
            arrivals.push_back({world().time.time, isLootable, type, piece.index});
            for (game::BuilderData& d : needs)
                if (d.Add(type)) break;
            if (eng::GameObject* obj = piece.Obj.get()) world().Destroy(obj);
        };
        game::DeliveryEvents::Of(world()).delivery.Raise(transform().position(), needs, arrived);
    }
};

inline const char* kScene = R"({
 "templates": {
  "WoodPiece": {"name": "WoodPiece", "components": [{"class": "ExportResource", "Type": "Wood"}]},
  "StonePiece": {"name": "StonePiece", "components": [{"class": "ExportResource", "Type": "Stone"}]},
  "IronPiece": {"name": "IronPiece", "components": [{"class": "ExportResource", "Type": "Iron"}]},
  "Bare": {"name": "Bare"},
  "CoinIcon": {"name": "CoinIcon"},
  "GemIcon": {"name": "GemIcon"},
  "Smile": {"name": "Smile", "active": false}
 },
 "objects": [
  {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
   "components": [{"class": "Camera"}]},
  {"name": "Canvas", "tag": "Canvas", "components": [{"class": "Canvas"}], "children": [
   {"name": "Coins", "position": [100, 1800, 0]}, {"name": "Gems", "position": [300, 1800, 0]}]},
  {"name": "Pool", "components": [{"class": "ObjectPooler", "pools": [{"index": 2, "objectTemplate": "CoinIcon", "size": 4},
                                                 {"index": 3, "objectTemplate": "GemIcon", "size": 4}]}]},
  {"name": "Player", "tag": "Player", "components": [
   {"class": "Inventory", "woodTemplate": "WoodPiece", "stoneTemplate": "StonePiece", "ironTemplate": "IronPiece"},
   {"class": "Stack", "maxVerticalStack": 10, "maxHorizontalStack": 2, "importDuration": 0.1, "exportDuration": 0.1,
    "stackPointParent": "Player/Back", "coinUI": "Canvas/Coins", "gemUI": "Canvas/Gems", "canvas": "Canvas",
    "goEmojis": ["Player/Smile"], "stack": {"path": "Player", "component": "Stack"}, "prices": [10, 30]}],
   "children": [{"name": "Facing"}, {"name": "Back", "position": [0, 1, 0]},
                {"name": "Smile", "active": false}]},
  {"name": "Zone", "position": [0, 0, 12], "components": [{"class": "Receiver", "bare": "Bare"}]},
  {"name": "Other Zone", "position": [12, 0, 0], "components": [{"class": "Receiver"}]}
 ]})";

struct Carrier {
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::SceneLoader loader{STACKSTEAD_SOURCE_DIR "/assets", Registry()};
    eng::ScopedLogCapture log;
    std::string error;
    game::Inventory* inventory = nullptr;
    game::Stack* stack = nullptr;
    Receiver* zone = nullptr;
    Receiver* otherZone = nullptr;
    static constexpr float kDt = 0.01f;

    static eng::ComponentRegistry& Registry() {
        auto& reg = eng::ComponentRegistry::Global();
        game::RegisterAllComponents(reg);
        if (!reg.FindClass("Receiver")) reg.Class<Receiver>("Receiver");
        return reg;
    }

    Carrier() {
        Reset();
        eng::InputSystem::Of(world).SetScreenSize(1080, 1920);
        world.RegisterScene("Test", [this](eng::World& w, std::string& err) {
            eng::Json doc;
            return eng::SceneLoader::ParseJson(kScene, "test.json", doc, err) &&
                   loader.BuildScene(w, doc, "test.json", err, nullptr);
        });
        if (!world.LoadScene("Test", &error)) return;
        eng::GameObject* player = world.Find("Player");
        inventory = player->GetComponent<game::Inventory>();
        stack = player->GetComponent<game::Stack>();
        zone = world.Find("Zone")->GetComponent<Receiver>();
        otherZone = world.Find("Other Zone")->GetComponent<Receiver>();
        Step();
    }
    ~Carrier() { Reset(); }
    static void Reset() { game::Inventory::instance.reset(); }
    bool ok() const { return stack != nullptr; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(kDt);
    }
    void Run(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    // Harvests `count` units of `type` from a node at `from`, as a hit does.
    void Harvest(ResourceType type, int count = 1, eng::Vec3 from = {0, 0, 4}) {
        inventory->UpdateResourceCount(type, from, count);
    }
    // The same, then waits until they have landed.
    void Carry(ResourceType type, int count = 1) {
        Harvest(type, count);
        Run(2 * stack->importDuration + 0.05f);
    }
    const game::StackData& Slot(int i) const { return stack->stackDatas.at(static_cast<size_t>(i)); }
    eng::Vec3 PointOf(int i) const { return stack->stackPoints.at(static_cast<size_t>(i)); }
    // Where the piece of slot i stands, local to the stack's parent.
    eng::Vec3 PieceAt(int i) const { return Slot(i).Obj.get()->transform.localPosition(); }
    // Slot numbers of the occupied slots holding `type`, lowest first.
    std::vector<int> SlotsOf(ResourceType type) const {
        std::vector<int> out;
        for (size_t i = 0; i < stack->stackDatas.size(); ++i)
            if (!stack->stackDatas[i].IsEmpty && stack->stackDatas[i].Type == type) out.push_back(static_cast<int>(i));
        return out;
    }
    int Occupied() const {
        int n = 0;
        for (const auto& s : stack->stackDatas)
            n += s.IsEmpty ? 0 : 1;
        return n;
    }
};

}  // namespace stacktest
