#pragma once
// Inventory: the five resource counts of the character, their on-screen labels,
// and the one door through which harvested units become carried pieces. A node
// that is hit reports its resource, its position and the hit's amount; wood, stone
// and iron then ask the stack (through the world's DeliveryEvents, once per unit) to fly a piece onto
// the back, and are counted only when the piece has landed; coins and gems are
// counted at once. Floating collected-markers come from pool index 1.
//
// Counts have no bounds and may go negative (a piece delivered while still flying
// was never counted); a label then shows "0" while the count keeps its value.
// Fullness is tested once per harvesting call, not per unit, and a call raises one
// event per unit that has a free slot: the units past the free slots are dropped
// (neither shown nor counted) without costing a step each.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/DeliveryEvents.h"
#include "game/core/ResourceType.h"
#include "game/resources/ICarriedStack.h"
#include "game/resources/ObjectPooler.h"

namespace game {

class Inventory : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Inventory>& c);

    // The scene's inventory, taken by the first one activated while it is empty.
    static inline eng::Ref<Inventory> instance;

    // What the inventory keeps of one resource. Scenes, saves and the console name
    // each entry on its own: woodCount, logImage, logUI, woodCountText, and so on
    // for stone, iron, coin and gem (Describe lists them).
    struct ResourceRow {
        int32_t count = 0;
        std::string image;              // the sprite its icons show
        eng::Ref<eng::GameObject> ui;   // its counter on the screen
        eng::Ref<eng::Text> countText;  // the counter's number
    };

    eng::Ref<ICarriedStack> stack;
    std::array<ResourceRow, kResourceTypeCount> resources;  // by ResourceType
    // The pieces of wood, stone and iron (woodTemplate, ...), by ResourceType.
    std::array<eng::TemplateRef, kCarriedTypeCount> pieceTemplates;
    eng::Ref<eng::GameObject> canvas;
    eng::TemplateRef inventoryFullText;
    eng::Ref<eng::Camera> cam;
    eng::Ref<ObjectPooler> pool;
    bool canShowCollectedUI = false;

    // Each setter stores the value and refreshes its label.
    int32_t WoodCount() const { return GetResourceAmount(ResourceType::Wood); }
    int32_t StoneCount() const { return GetResourceAmount(ResourceType::Stone); }
    int32_t IronCount() const { return GetResourceAmount(ResourceType::Iron); }
    int32_t CoinCount() const { return GetResourceAmount(ResourceType::Coin); }
    int32_t GemCount() const { return GetResourceAmount(ResourceType::Gem); }
    void SetWoodCount(int32_t value) { SetResourceAmount(ResourceType::Wood, value); }
    void SetStoneCount(int32_t value) { SetResourceAmount(ResourceType::Stone, value); }
    void SetIronCount(int32_t value) { SetResourceAmount(ResourceType::Iron, value); }
    void SetCoinCount(int32_t value) { SetResourceAmount(ResourceType::Coin, value); }
    void SetGemCount(int32_t value) { SetResourceAmount(ResourceType::Gem, value); }
    // Stores the count of any of the five and refreshes its label; a value that
    // is none of the five does nothing.
    void SetResourceAmount(ResourceType resource, int32_t value);
    // No slot of the stack is empty (pieces still flying to theirs included).
    // Without a stack nothing can be full.
    bool IsFull() const;
    // Slots a new piece can take now (empty and holding no piece); 0 without a stack.
    int32_t FreeSlots();

    // The harvesting entry (nodes, the save's restore): amounts of 0 or less do nothing.
    void UpdateResourceCount(ResourceType resource, eng::Vec3 position, int32_t amount);
    // Adds `amount` (negative takes away) to any of the five counts.
    void UpdateResourceCount(ResourceType resource, int32_t amount);
    // A piece has landed: it goes under `parent` (keeping its world pose) and counts.
    void UpdateResourceCount(ResourceType resource, eng::GameObject& piece, eng::Transform& parent, int32_t amount);
    // 0 for a value that is none of the five.
    int32_t GetResourceAmount(ResourceType resource) const;
    // Wood and stone have their own; any other type gives the iron piece.
    const eng::TemplateRef& GetResourceTemplate(ResourceType resource) const;
    // Empty for a value that is none of the five.
    std::string GetResourceSprite(ResourceType type) const;

    // `pos` plus an independent uniform offset in [-range, range] on each axis (a
    // cube, not a ball), drawn from the current world's random numbers.
    static eng::Vec3 GetRandomPointInSphere(eng::Vec3 pos, float range);
    static float GetRandomFloat(float range);

    void ProcessCollectedResourceUIs(int32_t amount, eng::Vec3 position);
    void SpawnCollectedResourceUI(eng::Vec3 worldPosition);
    void SpawnInventoryFullUI();

    void Start() override;

    // How far the pop-ups rise, in screen pixels, and for how long.
    static constexpr float kPopUpRise = 200;
    static constexpr float kPopUpSeconds = 1;

private:
    eng::Routine CanShowCollectedUI();
    ICarriedStack* CarriedStack();
    // Puts `go` under the canvas at the screen point of `worldPosition` and starts
    // its rise; the caller adds what happens at its end.
    eng::Tween Float(eng::GameObject& go, eng::Vec3 worldPosition);
};

}  // namespace game
