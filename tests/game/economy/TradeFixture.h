/*
 * Builds a complete trading scene as JSON text and loads it into a world that a test can step by
 * hand. TradeScene assembles the text, and the Trade constructor loads it, looks up the components
 * by object path and runs one frame. From then on simulated time moves only when the test calls
 * Step, Run or Carry, while the const helpers read the state reached so far. The object names in
 * the text are a contract with the paths looked up in Trade, so the two must change together.
 * Inventory's static instance outlives any one world, so it is cleared before each load and again
 * on destruction.
 */
#pragma once
// A small village from JSON for trading: a camera, the screen canvas with the coin
// counter and the merchant's and the blacksmith's panels, the pool's coin icons,
// the player with its inventory, stack, axe and pickaxe, the merchant and the
// blacksmith with their zones, the game manager holding the tutorial flag, and a
// chest spawner with three points.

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
#include "game/economy/Blacksmith.h"
#include "game/economy/BlacksmithUIGrid.h"
#include "game/economy/Builder.h"
#include "game/economy/ChestSpawner.h"
#include "game/economy/Merchant.h"
#include "game/economy/MerchantUIGrid.h"
#include "game/flow/GameManager.h"
#include "game/player/Axe.h"
#include "game/player/Picaxe.h"
#include "game/resources/Inventory.h"
#include "game/resources/Stack.h"

namespace tradetest {

using game::ResourceType;

// Builds a component reference as JSON: Text("Canvas/Merchant Panel/Wood/Gold") gives an object
// whose path is that string and whose component is Text. The path goes in unescaped, so it must
// hold no quotes or backslashes.
inline std::string Text(const std::string& path) { return R"({"path": ")" + path + R"(", "component": "Text"})"; }
inline std::string Button(const std::string& path) { return R"({"path": ")" + path + R"(", "component": "Button"})"; }

// `onboarded`: the tutorial pointer has been shown in an earlier game.
inline std::string TradeScene(bool onboarded) {
    // Both prefixes end in a slash so that a child's name can be appended directly: m +
    // "Wood/Gold" names the Gold label under the merchant's Wood button. They must match the
    // object names nested further down in the same text.
    const std::string m = "Canvas/Merchant Panel/";
    const std::string b = "Canvas/Blacksmith Panel/";
    // The raw string is closed and reopened wherever a computed piece goes in, so the commas and
    // braces around each splice belong to the JSON and have to stay balanced across the pieces.
    // The onboarded flag is the only part that differs between calls.
    return std::string(R"({
 "templates": {
  "WoodPiece": {"name": "WoodPiece", "components": [{"class": "ExportResource", "Type": "Wood"}]},
  "StonePiece": {"name": "StonePiece", "components": [{"class": "ExportResource", "Type": "Stone"}]},
  "IronPiece": {"name": "IronPiece", "components": [{"class": "ExportResource", "Type": "Iron"}]},
  "CoinIcon": {"name": "CoinIcon", "scale": [0.5, 0.5, 0.5]},
  "Hand": {"name": "Hand"},
  "Chest": {"name": "Chest", "components": [{"class": "Chest"},
   {"class": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
   {"class": "Animator", "controller": {"name": "Chest", "parameters": [{"name": "OpenChest", "type": "Trigger"}],
    "layers": [{"name": "Base", "states": [{"name": "Closed"}, {"name": "Open"}],
     "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"mode": "If", "parameter": "OpenChest"}]}]}]}}]}
 },
 "objects": [
  {"name": "GameManager", "components": [{"class": "GameManager", "buttonOnboarded": )") +
           (onboarded ? "true" : "false") + R"(}]},
  {"name": "Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
   "components": [{"class": "Camera"}]},
  {"name": "Canvas", "tag": "Canvas", "components": [{"class": "Canvas"}], "children": [
   {"name": "Coins", "tag": "UIGold", "position": [100, 1800, 0]},
   {"name": "Merchant Panel", "components": [{"class": "MerchantUIGrid", "onboardingHandTemplate": "Hand",
     "buttonSellWood": )" +
           Button(m + "Wood") + R"(, "buttonSellStone": )" + Button(m + "Stone") + R"(, "buttonSellIron": )" +
           Button(m + "Iron") + R"(,
     "woodCoin": "Canvas/Merchant Panel/Wood/Coin", "stoneCoin": "Canvas/Merchant Panel/Stone/Coin",
     "ironCoin": "Canvas/Merchant Panel/Iron/Coin", "inventoryCoin": "Canvas/Coins",
     "woodRequiredText": )" +
           Text(m + "Wood/Required") + R"(, "stoneRequiredText": )" + Text(m + "Stone/Required") +
           R"(, "ironRequiredText": )" + Text(m + "Iron/Required") + R"(,
     "woodGoldText": )" +
           Text(m + "Wood/Gold") + R"(, "stoneGoldText": )" + Text(m + "Stone/Gold") + R"(, "ironGoldText": )" +
           Text(m + "Iron/Gold") + R"(}],
    "children": [
     {"name": "Wood", "position": [0, 100, 0], "components": [{"class": "Button"}], "children": [
      {"name": "Coin", "position": [80, 0, 0]}, {"name": "Required", "components": [{"class": "Text"}]},
      {"name": "Gold", "components": [{"class": "Text"}]}]},
     {"name": "Stone", "position": [0, 0, 0], "components": [{"class": "Button"}], "children": [
      {"name": "Coin", "position": [80, 0, 0]}, {"name": "Required", "components": [{"class": "Text"}]},
      {"name": "Gold", "components": [{"class": "Text"}]}]},
     {"name": "Iron", "position": [0, -100, 0], "components": [{"class": "Button"}], "children": [
      {"name": "Coin", "position": [80, 0, 0]}, {"name": "Required", "components": [{"class": "Text"}]},
      {"name": "Gold", "components": [{"class": "Text"}]}]}]},
   {"name": "Blacksmith Panel", "tag": "Blacksmith/UI", "components": [{"class": "BlacksmithUIGrid",
     "onboardingHandTemplate": "Hand",
     "textPicaxe": )" +
           Text(b + "Pickaxe/Gains") + R"(, "textAxe": )" + Text(b + "Axe/Gains") + R"(, "textStack": )" +
           Text(b + "Stack/Gains") + R"(,
     "pricePicaxe": )" +
           Text(b + "Pickaxe/Price") + R"(, "priceAxe": )" + Text(b + "Axe/Price") + R"(, "priceStack": )" +
           Text(b + "Stack/Price") + R"(,
     "buttonPickaxeUpgrade": )" +
           Button(b + "Pickaxe") + R"(, "buttonAxeUpgrade": )" + Button(b + "Axe") + R"(, "buttonStackUpgrade": )" +
           Button(b + "Stack") + R"(}],
    "children": [
     {"name": "Pickaxe", "components": [{"class": "Button"}], "children": [
      {"name": "Gains", "components": [{"class": "Text"}]}, {"name": "Price", "components": [{"class": "Text"}]}]},
     {"name": "Axe", "position": [0, -100, 0], "components": [{"class": "Button"}], "children": [
      {"name": "Gains", "components": [{"class": "Text"}]}, {"name": "Price", "components": [{"class": "Text"}]}]},
     {"name": "Stack", "position": [0, -200, 0], "components": [{"class": "Button"}], "children": [
      {"name": "Gains", "components": [{"class": "Text"}]}, {"name": "Price", "components": [{"class": "Text"}]}]}]}]},
  {"name": "Pool", "components": [{"class": "ObjectPooler", "pools": [{"index": 2, "objectTemplate": "CoinIcon", "size": 80}]}]},
  {"name": "Player", "tag": "Player", "components": [{"class": "BoxCollider"},
   {"class": "Inventory", "woodTemplate": "WoodPiece", "stoneTemplate": "StonePiece", "ironTemplate": "IronPiece"},
   {"class": "Stack", "maxVerticalStack": 10, "maxHorizontalStack": 2, "importDuration": 0.1, "exportDuration": 0.1,
    "stackPointParent": "Player/Back", "stack": {"path": "Player", "component": "Stack"}, "prices": [0, 40, 120],
    "stackCapacities": [0, 10, 10, 8, 12]}],
   "children": [{"name": "Facing"}, {"name": "Back", "position": [0, 1, 0]},
    {"name": "Animator", "components": [{"class": "Animator", "controller": {"name": "Player",
     "parameters": [{"name": "choppingSpeed", "type": "Float"}], "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]}}]},
    {"name": "Axe", "components": [{"class": "Weapon"}, {"class": "Axe", "prices": [0, 20, 60], "axePowers": [1, 2, 3],
     "axeSpeeds": [0, 1, 2], "weaponAxe": {"path": "Player/Axe", "component": "Weapon"},
     "animator": {"path": "Player/Animator", "component": "Animator"}, "stack": {"path": "Player", "component": "Stack"}}]},
    {"name": "Pickaxe", "components": [{"class": "Weapon"}, {"class": "Picaxe", "prices": [0, 30, 90],
     "picaxePowers": [10, 12], "picaxeSpeeds": [1, 2], "weaponPickaxe": {"path": "Player/Pickaxe", "component": "Weapon"},
     "animator": {"path": "Player/Animator", "component": "Animator"}, "stack": {"path": "Player", "component": "Stack"}}]}]},
  {"name": "Stranger", "components": [{"class": "BoxCollider"}]},
  {"name": "Merchant", "tag": "Merchant", "position": [-14, 0, -6], "components": [{"class": "BoxCollider", "isTrigger": true},
   {"class": "Merchant", "uiGrid": {"path": "Canvas/Merchant Panel", "component": "MerchantUIGrid"},
    "panelOffset": [0, 2, 0], "speechOffset": [0, 3, 0]}], "children": [{"name": "Sell Point", "position": [2, 0, 0]}]},
  {"name": "Blacksmith", "position": [14, 0, -6], "components": [{"class": "BoxCollider", "isTrigger": true},
   {"class": "Blacksmith", "panelOffset": [0, 2, 0], "speechOffset": [0, 3, 0]}]},
  {"name": "Chest Spawner", "components": [{"class": "ChestSpawner", "chestTemplate": "Chest",
    "spawnpoints": ["Points/A", "Points/B", "Points/C"]}]},
  {"name": "Points", "children": [{"name": "A", "position": [-20, 0, -20]}, {"name": "B", "position": [20, 0, -22]},
   {"name": "C", "position": [0, 0, 30]}]}
 ]})";
}

// Owns the loaded village for one test and hands out its main components. Check ok() before using
// the pointers, because a failed load leaves them all null.
struct Trade : testing_support::SceneFixture {
    // These pointers are borrowed from the world's objects and must not be deleted here. They are
    // looked up once, so a test that destroys one of the objects must stop using its pointer.
    game::Inventory* inventory = nullptr;
    game::Stack* stack = nullptr;
    game::Axe* axe = nullptr;
    game::Picaxe* pickaxe = nullptr;
    game::Merchant* merchant = nullptr;
    game::MerchantUIGrid* sell = nullptr;
    game::Blacksmith* blacksmith = nullptr;
    game::BlacksmithUIGrid* forge = nullptr;
    game::ChestSpawner* spawner = nullptr;
    game::GameManager* gameManager = nullptr;
    // Two colliders to bring into the zones: the player's object carries the Player tag, the
    // stranger's has no tag at all, which lets a test tell a reaction to the player from a
    // reaction to any collider.
    eng::Collider* player = nullptr;
    eng::Collider* stranger = nullptr;
    // Length of one simulated frame in seconds. Run turns seconds into frames with it, so 100
    // frames make one second.
    static constexpr float kDt = 0.01f;

    explicit Trade(bool onboarded = true, uint64_t seed = 7) {
        Reset();
        // The seed and the screen size are set before the load, so whatever draws a random number
        // or reads the screen while the scene starts already sees them. A fixed seed makes a run
        // repeatable; pass another to vary the draws.
        world.random.Seed(seed);
        eng::InputSystem::Of(world).SetScreenSize(1080, 1920);
        const std::string text = TradeScene(onboarded);
        // On failure the constructor leaves early: the lookups below dereference what they find
        // and rely on every object being there.
        if (!LoadText(text)) return;
        eng::GameObject* p = world.Find("Player");
        inventory = p->GetComponent<game::Inventory>();
        stack = p->GetComponent<game::Stack>();
        axe = world.Find("Player/Axe")->GetComponent<game::Axe>();
        pickaxe = world.Find("Player/Pickaxe")->GetComponent<game::Picaxe>();
        player = p->GetComponent<eng::BoxCollider>();
        stranger = world.Find("Stranger")->GetComponent<eng::BoxCollider>();
        merchant = world.Find("Merchant")->GetComponent<game::Merchant>();
        // The cast is unchecked and holds because the scene text names a MerchantUIGrid for this
        // reference. An unresolved reference leaves sell null, which ok() reports.
        sell = merchant->uiGrid.get() ? static_cast<game::MerchantUIGrid*>(merchant->uiGrid.get()) : nullptr;
        blacksmith = world.Find("Blacksmith")->GetComponent<game::Blacksmith>();
        // The scene text gives the blacksmith no uiGrid, so the reference has to be filled in by
        // the time LoadText returns. A null passes through the cast unchanged and makes ok()
        // false.
        forge = static_cast<game::BlacksmithUIGrid*>(blacksmith->uiGrid.get());
        spawner = world.Find("Chest Spawner")->GetComponent<game::ChestSpawner>();
        gameManager = world.Find("GameManager")->GetComponent<game::GameManager>();
        // One frame is played before the test body begins, so a test starts 0.01 s into the
        // world's time.
        Step();
    }
    // This body runs before the SceneFixture base is torn down, so the static instance is cleared
    // while the base's world still exists.
    ~Trade() { Reset(); }
    static void Reset() {
        game::Inventory::instance.reset();
    }
    // Both panels are set only after a successful load, so they stand for the whole setup. The
    // remaining pointers are not checked one by one.
    bool ok() const { return sell != nullptr && forge != nullptr; }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(kDt);
    }
    // Adding a half before the cast rounds to the nearest frame, so a quotient that lands just
    // under a whole number does not lose one. Run(0.014f) plays 1 frame, Run(0.004f) none.
    void Run(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

    // Harvested units of `type`, landed on the back and counted.
    void Carry(ResourceType type, int count) {
        inventory->UpdateResourceCount(type, eng::Vec3{0, 0, 4}, count);
        // Waits two import durations and a small margin, read from the stack so that a changed
        // duration is followed. With the scene's 0.1 s that is 0.25 s, or 25 frames, which a test
        // that measures time has to count in.
        Run(2 * stack->importDuration + 0.05f);
    }
    int Carried(ResourceType type) const {
        int n = 0;
        // Counts occupied slots of the stack and does not ask the inventory for its totals.
        // IsEmpty is tested first, so an empty slot adds nothing whatever Type it holds.
        for (const auto& s : stack->stackDatas)
            n += !s.IsEmpty && s.Type == type ? 1 : 0;
        return n;
    }
    // Coin icons out of the pool, flying over the canvas.
    std::vector<eng::GameObject*> Icons() const {
        std::vector<eng::GameObject*> out;
        // Only direct children of the canvas are looked at, and the name must equal that of the
        // CoinIcon template. Inactive icons are skipped. The list is a snapshot, so fetch it again
        // after stepping.
        for (eng::Transform* child : world.Find("Canvas")->transform.children())
            if (child->gameObject().name == "CoinIcon" && child->gameObject().activeSelf())
                out.push_back(&child->gameObject());
        return out;
    }
    const std::string& Label(const std::string& path) const {
        // Returns a reference to the component's own string, so copy it before stepping if the old
        // and new labels are to be compared. The path starts at the root object and must lead to
        // an object with a Text.
        return world.Find(path)->GetComponent<eng::Text>()->text;
    }
    // Reads the button's interactable flag, which says nothing about whether the button or its
    // panel is active.
    bool Enabled(const std::string& path) const { return world.Find(path)->GetComponent<eng::Button>()->interactable; }
    // The scene text has Hand only as a template, so this path leads somewhere only once a hand
    // has been created under the panel. The result is passed on without being dereferenced, which
    // lets a test ask about a hand that is not there. Pass the bare panel name, such as "Merchant
    // Panel".
    eng::GameObject* Pointer(const std::string& panel) const { return world.Find("Canvas/" + panel + "/Hand"); }
};

}  // namespace tradetest
