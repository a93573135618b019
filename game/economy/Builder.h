#pragma once
// The construction zone beside a property. For each level of the property it
// holds what raising it from that level costs; its panel shows what is still
// missing. When the player stands in the zone without steering, it raises the world's delivery event
// once per visit, and the carried stack answers by flying the missing units here,
// reporting each arrival through TryAdd. A level is complete when every entry is
// met: the property rises and the panel comes back with the next level's rows, or,
// at the last building, goes for good and the zone stops reacting.
//
// Nothing handed over is lost: a unit the zone does not count (the entry was
// already met, or the property has no level left to build) is given back. A coin
// or gem goes back to the inventory's count; a carried piece is removed where it
// landed and flies back onto the stack from there as a fresh harvested unit (the
// stack has already taken it off the count, and counts it again when it lands).
//
// The first nine carried pieces delivered while the property stands at level 0 or
// 1 raise the scaffold a tenth of its clip each; the tenth removes it for good.
//
// Panels are created by InitializeUIGrid, which the tutorial calls; a scene without
// an object tagged "OnboardingManager" has each builder create its own at start.

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/BuilderData.h"
#include "game/core/DeliveryEvents.h"
#include "game/core/StackData.h"
#include "game/core/UIZone.h"
#include "game/economy/LevelDataHolder.h"

namespace game {

class BuilderUIGrid;
class PlayerMovement;
class Property;

class Builder : public UIZone {
public:
    static void Describe(eng::ClassBuilder<Builder>& c);

    eng::Ref<eng::GameObject> exportPosition;      // where delivered units fly to
    std::vector<LevelDataHolder> levelDataHolder;  // entry i: raising from level i
    eng::Ref<Property> property;                   // the nearest one above when unset
    eng::TemplateRef builderPanelTemplate;         // its root carries a BuilderUIGrid
    eng::Ref<eng::GameObject> uiPositioner;        // the panel's world anchor
    eng::Ref<eng::Collider> lastEnteredCollider;
    eng::Ref<eng::Collider> lastExitedCollider;
    eng::RoutineHandle checkIfStopsRoutine;
    std::vector<bool> buildChecker;
    bool constructionFinished = false;
    int32_t constructionCollected = 0;
    eng::Ref<eng::Animator> animator;
    eng::Ref<eng::GameObject> goAnimatedConstruction;  // the scaffold

    static constexpr const char* kBuildingState = "Tower Building";
    static constexpr int32_t kScaffoldPieces = 10;
    static constexpr float kSecondRemoveDelay = 0.4f;

    // The current level's entries, or nullptr when the property has no level data
    // left (at its last level).
    std::vector<BuilderData>* BuilderDatas();
    // The construction panel this builder made, or nullptr.
    BuilderUIGrid* Panel() const;

    void InitializeUIGrid();
    // The character has come in and not left since.
    bool PlayerInside() const { return lastEnteredCollider && !lastExitedCollider; }
    void ShowUI();
    // The delivery callback handed to the delivery event.
    void TryAdd(bool isLootable, const StackData& piece, ResourceType lootableType);
    void AddLootable(ResourceType type);
    void AddCollectable(const StackData& piece);
    void FinishConstruction();

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
    void Awake() override;
    void Start() override;

private:
    eng::Routine CheckIfStops(eng::Ref<PlayerMovement> movement);
    eng::Routine RemoveAgain();
    void RequestDelivery();
    void AdvanceScaffold();
    // Counts one unit at the first entry of its type still short; false if none.
    bool Count(std::vector<BuilderData>& datas, ResourceType type);
    // Flags, panel rows, and the level's completion, after any unit.
    void AfterUnit(std::vector<BuilderData>& datas);
    void GiveBack(ResourceType type);
    void GiveBack(const StackData& piece);
    eng::Vec3 AnchorPosition() const;

    eng::Ref<BuilderUIGrid> panel_;
};

}  // namespace game
