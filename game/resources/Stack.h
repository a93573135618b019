#pragma once
// Stack: the pile of harvested pieces on the character's back, and the tool whose
// level sets how many slots it has.
//
// Collecting: every unit the inventory raises through the stack event claims the lowest
// free slot at once, becomes a piece thrown ten units along the character's
// facing, and then lands in its slot; the inventory counts it only on landing.
// A flying piece lands on the point of the slot its record is in when it lands:
// compaction may move a flying piece's record to another slot, and the piece
// follows the record, not the slot it was launched to.
//
// Delivering: a builder zone's delivery event sends, entry by entry, the units the zone
// still needs, one every 0.05 s; each arriving unit is taken off the inventory's
// count and reported through the zone's callback. Each delivery works on lists of
// its own, so a second one started while the first runs does not change what the
// first sends; a piece the other delivery already took is skipped. A delivery
// takes a piece even while it still flies onto the back: that flight ends where
// it is and its unit is never counted, so the count may go below zero.

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"
#include "engine/tween/Tween.h"
#include "game/core/BuilderData.h"
#include "game/core/DeliveryEvents.h"
#include "game/core/ExportData.h"
#include "game/core/IUpgradeEffect.h"
#include "game/core/InventoryData.h"
#include "game/core/MulticastEvent.h"
#include "game/core/StackData.h"
#include "game/core/Tool.h"
#include "game/core/ToolData.h"
#include "game/resources/ICarriedStack.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"

namespace game {

class Axe;
class Picaxe;

class Stack : public Tool, public ICarriedStack, public IUpgradeEffect {
public:
    static void Describe(eng::ClassBuilder<Stack>& c);

    // Slots per column and columns at level 0; levels 1 to 4 take theirs from
    // kLevelSizes, and every level past them the last entry's. The scene's level-0 capacity must not pass level 1's:
    // capacity only grows.
    int32_t maxVerticalStack = 10;
    int32_t maxHorizontalStack = 2;
    float importDuration = 0.25f;  // each leg of a collecting flight, and a compaction move
    float exportDuration = 0.25f;  // each leg of a delivery flight
    bool canStack = true;
    eng::Ref<eng::GameObject> stackPoint;
    eng::Ref<eng::GameObject> stackPointParent;  // landed pieces stand under it; slot points are local to it
    eng::Ref<eng::GameObject> playerDir;         // the character's facing; the first child when unset
    std::vector<eng::Ref<eng::GameObject>> goEmojis;
    eng::Ref<Inventory> inventory;
    std::vector<StackData> stackDatas;  // its length is the capacity
    std::vector<eng::Vec3> stackPoints;
    eng::Ref<Picaxe> picaxe;
    eng::Ref<Axe> axe;
    eng::Ref<ObjectPooler> pool;
    // Where coin and gem icons start, on the screen canvas (coinUI, gemUI), by
    // CurrencyIndexOf.
    std::array<eng::Ref<eng::GameObject>, kCurrencyTypeCount> currencyUI;
    eng::Ref<eng::GameObject> canvas;
    eng::Vec3 defaultCoinScale{0.24906f, 0.05929238f, 0};
    std::vector<int32_t> stackCapacities;  // the capacity gains the blacksmith shows, by level
    eng::Ref<eng::Camera> cam;
    eng::TemplateRef psUpgrade;
    bool canPlayParticles = false;
    int32_t rCount = 0;                   // units still needed by the latest delivery's entry
    std::vector<ExportData> exportDatas;  // the latest delivery's lists, one per entry

    struct Size {
        int32_t vertical;
        int32_t horizontal;
    };
    // Entry i - 1 is the slot layout of level i.
    static constexpr Size kLevelSizes[] = {{15, 2}, {20, 2}, {16, 3}, {20, 3}};
    static constexpr float kLaunchGap = 0.05f;
    static constexpr float kRepositionSeconds = 0.3f;
    static constexpr float kEmojiSeconds = 2;
    static constexpr float kParticleDelay = 3;

    int32_t Level() const override { return level; }
    void SetLevel(int32_t value) override;
    int32_t Capacity() const { return maxVerticalStack * maxHorizontalStack; }
    int32_t NextStackCapacity() { return Entry(stackCapacities, static_cast<int64_t>(level) + 1, kTableGrowth); }
    // The slots stop growing at the last entry of kLevelSizes, so no level past it
    // is sold: it would take coins for a gain the panel shows and the stack never
    // gets. A saved game at a higher level keeps it, with that level's slots.
    static constexpr int32_t kTopLevel = static_cast<int32_t>(std::size(kLevelSizes));
    bool IsLastLevel() override { return level >= kTopLevel || Tool::IsLastLevel(); }

    void CalculateStackPoints(bool upgrade);
    void RearrangeStacks();
    void RepositionStacks();
    void PlayUpgradeParticle() override;
    ToolData GetToolData();
    InventoryData GetInventoryData() { return InventoryData(inventory); }
    const std::vector<StackData>& StackDatas() const override { return stackDatas; }

    // One unit to stack, from the stack event.
    void DoStack(ResourceType resource, const eng::TemplateRef& piece, eng::Vec3 position, const StackArrival& arrived);
    // A builder zone's request, from the delivery event.
    void DoExport(eng::Vec3 target, const std::vector<BuilderData>& datas, const ExportArrival& arrived);
    // A sale: the pieces of `exportData` fly to `target` and vanish; no count changes.
    void DoExport(eng::Vec3 target, ExportData exportData);
    // The occupied slots of `type`, highest first, at most `amount`.
    std::vector<StackData> GetStacksByType(ResourceType type, int32_t amount) const;
    void MoveToFinalExportPosition(int32_t slot, const StackData& record, ResourceType lootableType, eng::Vec3 target,
                                   bool isLootable, const ExportArrival& arrived);
    void KillTest(const StackData& record, bool isLootable, ResourceType lootableType, const ExportArrival& arrived);

    // Pieces on their way onto the back (thrown or landing).
    size_t Flying() const { return flights_.size(); }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // A piece on its way onto the back. `leg` is its current leg; `landing` tells
    // the second leg (under the stack, towards its slot) from the throw.
    struct Flight {
        eng::Ref<eng::GameObject> piece;
        eng::Tween leg;
        StackArrival arrived;
        int32_t launchSlot;
        bool landing;
    };

    eng::Routine BuilderDelivery(eng::Vec3 target, std::vector<BuilderData> datas, ExportArrival arrived,
                                 uint32_t serial);
    eng::Routine SaleDelivery(eng::Vec3 target, std::vector<StackData> records);
    eng::Routine ShowEmoji(eng::Ref<eng::GameObject> emoji);
    eng::Routine AllowParticles();
    // Sends the piece of `record`, wherever the pile holds it now; false when no
    // slot holds it any more.
    bool LaunchPiece(const StackData& record, eng::Vec3 target, const ExportArrival& arrived);
    // Sends one coin or gem icon; false when the pool had none.
    bool LaunchIcon(ResourceType type, eng::Vec3 target, const ExportArrival& arrived);
    // The first leg of every delivery: a sideways scatter and five units towards
    // the target; returns the leg for its completion.
    eng::Tween Scatter(eng::GameObject& piece, eng::Vec3 target);
    void Land(eng::GameObject& piece);
    void Arrive(eng::GameObject& piece);
    // Moves a piece to the point of `slot`: a landed piece glides there, a landing
    // one turns towards it, a thrown one will land there on its own.
    void MoveToSlot(eng::GameObject& piece, int32_t slot, float seconds);
    // Cancels a collecting flight, if the piece is in one; its unit is never counted.
    void Forget(const eng::GameObject& piece);
    Flight* FlightOf(const eng::GameObject& piece);
    int32_t SlotOf(const eng::GameObject& piece, int32_t hint) const;
    eng::Transform& Parent();
    eng::Vec3 Facing() const;
    Inventory* FindInventory();

    std::vector<Flight> flights_;
    MulticastEvent<>::Id stackId_ = 0;
    MulticastEvent<>::Id exportId_ = 0;
    uint32_t deliveries_ = 0;
};

}  // namespace game
