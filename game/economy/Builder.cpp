/*
 * Counts resources delivered to a construction zone against the property's current level and
 * raises that level once every entry is met. Entering the trigger starts a wait for the player to
 * stop steering. The delivery event then goes out with a callback, and each arriving unit runs
 * through TryAdd, Count and AfterUnit, which may call FinishConstruction. BuilderDatas picks the
 * entries by the property's level, so raising the level switches all later calls to the next list.
 * The panel is reached through Panel() at each use, because completing the last building destroys
 * it.
 */
#include "game/economy/Builder.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "game/core/GameMath.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/SceneNames.h"
#include "game/core/Services.h"
#include "game/economy/BuilderUIGrid.h"
#include "game/economy/Property.h"
#include "game/flow/AudioManager.h"
#include "game/player/PlayerMovement.h"
#include "game/resources/Inventory.h"

namespace game {

namespace {

// Prefers the registered instance and searches the scene only without one. The result may be null,
// so callers test it before giving anything back.
Inventory* FindInventory(eng::World& world) {
    if (Inventory* inventory = Inventory::instance.get()) return inventory;
    return world.FindObjectOfType<Inventory>();
}

}  // namespace

void Builder::Awake() {
    if (!property) property = gameObject().GetComponentInParent<Property>();
}

void Builder::Start() {
    // Where there is a tutorial, it decides when each panel appears.
    if (!world().FindWithTag(tags::kOnboardingManager)) InitializeUIGrid();
}

// The pointer leads into levelDataHolder itself, so counting through it changes the stored
// progress. With three holders, level 2 yields the last list and level 3 yields nullptr. A pointer
// taken before SetLevel still refers to the old level's list.
std::vector<BuilderData>* Builder::BuilderDatas() {
    const Property* p = property.get();
    if (!p || p->Level() < 0 || static_cast<size_t>(p->Level()) >= levelDataHolder.size()) return nullptr;
    return &levelDataHolder[static_cast<size_t>(p->Level())].Datas;
}

// Both references must name the same object. Once uiGrid is cleared or set to another grid, the
// builder acts as if it had no panel.
BuilderUIGrid* Builder::Panel() const {
    BuilderUIGrid* panel = panel_.get();
    return panel && uiGrid.get() == panel ? panel : nullptr;
}

eng::Vec3 Builder::AnchorPosition() const {
    const eng::GameObject* anchor = uiPositioner.get();
    return anchor ? anchor->transform.position() : transform().position();
}

void Builder::OnTriggerEnter(eng::Collider& other) {
    BuilderUIGrid* panel = Panel();
    if (!IsPlayer(other) || !panel) return;
    panel->Scale(true);
    const Property* p = property.get();
    if (!p || p->Level() < 0 || static_cast<size_t>(p->Level()) >= levelDataHolder.size()) return;
    // Setting the entered collider and clearing the exited one is what makes PlayerInside() true.
    // Both happen before the movement lookup, so they hold even if no routine starts.
    lastEnteredCollider = &other;
    lastExitedCollider = {};
    // A wait left from an earlier entry is stopped first, so two routines cannot both request a
    // delivery for one visit.
    if (checkIfStopsRoutine) StopRoutine(checkIfStopsRoutine);
    checkIfStopsRoutine = {};
    PlayerMovement* movement = other.gameObject().GetComponentInParent<PlayerMovement>();
    if (!movement) return;
    checkIfStopsRoutine = StartRoutine(CheckIfStops(eng::Ref<PlayerMovement>(movement)));
}

// Polls once per physics step while the finger is down. If the movement component disappears
// during the wait, the loop ends and no delivery is requested.
eng::Routine Builder::CheckIfStops(eng::Ref<PlayerMovement> movement) {
    while (movement && movement->isFingerDown)
        co_await eng::NextPhysicsStep{};
    // The handle is cleared before the request, so a later exit does not try to stop a routine
    // that has already done its waiting.
    checkIfStopsRoutine = {};
    if (movement) RequestDelivery();
}

void Builder::RequestDelivery() {
    const std::vector<BuilderData>* datas = BuilderDatas();
    if (!datas) return;
    const eng::GameObject* target = exportPosition.get();
    const eng::Vec3 at = target ? target->transform.position() : transform().position();
    // Units can arrive after the builder is gone, so the callback holds a reference and looks it
    // up on each arrival instead of keeping a raw pointer.
    const ExportArrival arrival = [self = eng::Ref<Builder>(this)](bool isLootable, const StackData& piece,
                                                                   ResourceType type) {
        if (Builder* builder = self.get()) builder->TryAdd(isLootable, piece, type);
    };
    DeliveryEvents::Of(world()).delivery.Raise(at, *datas, arrival);
}

// Leaving while still steering cancels the wait, so merely running through the zone requests
// nothing. The entered collider stays set; the exited one marks the visit as over. The base
// handler runs for other colliders too.
void Builder::OnTriggerExit(eng::Collider& other) {
    if (IsPlayer(other)) {
        if (checkIfStopsRoutine) StopRoutine(checkIfStopsRoutine);
        checkIfStopsRoutine = {};
        lastExitedCollider = &other;
    }
    UIZone::OnTriggerExit(other);
}

void Builder::TryAdd(bool isLootable, const StackData& piece, ResourceType lootableType) {
    if (isLootable)
        AddLootable(lootableType);
    else
        AddCollectable(piece);
}

// Entries are tried in list order and the first that accepts the unit ends the search, so one unit
// never counts twice. When two entries share a type, the later one gets units only after the
// earlier one refuses them.
bool Builder::Count(std::vector<BuilderData>& datas, ResourceType type) {
    for (BuilderData& d : datas)
        if (d.Add(type)) return true;
    return false;
}

// Rebuilds the flags from the counts each time. With 5 of 5 and 2 of 3 imported they are true and
// false, and one more unit of the second type completes the level. An empty list counts as met.
// FinishConstruction comes last because it moves the property on and may destroy the panel that
// was just updated.
void Builder::AfterUnit(std::vector<BuilderData>& datas) {
    buildChecker.assign(datas.size(), false);
    for (size_t i = 0; i < datas.size(); ++i)
        buildChecker[i] = datas[i].importedCount >= datas[i].requiredCount;
    if (BuilderUIGrid* panel = Panel()) panel->UpdateRequiredResources(datas);
    if (std::all_of(buildChecker.begin(), buildChecker.end(), [](bool met) { return met; })) FinishConstruction();
}

void Builder::AddLootable(ResourceType type) {
    std::vector<BuilderData>* datas = BuilderDatas();
    if (!datas) {
        GiveBack(type);
        return;
    }
    if (!Count(*datas, type)) GiveBack(type);
    const eng::Collider* entered = lastEnteredCollider.get();
    const eng::Collider* exited = lastExitedCollider.get();
    if (entered && exited)
        eng::Log::Info("Last entered collider: " + entered->gameObject().name +
                       "    Last exited collider : " + exited->gameObject().name);
    AfterUnit(*datas);
}

void Builder::AddCollectable(const StackData& piece) {
    std::vector<BuilderData>* datas = BuilderDatas();
    if (!datas) {
        GiveBack(piece);
        return;
    }
    // Runs before AfterUnit, which may raise the level: the piece that completes level 1 must
    // still be seen at level 1 to move the scaffold. Pieces that are then given back advance it as
    // well.
    AdvanceScaffold();
    if (Count(*datas, piece.Type)) {
        if (eng::GameObject* obj = piece.Obj.get()) world().Destroy(obj);
    } else {
        GiveBack(piece);
    }
    AfterUnit(*datas);
}

// The counter is shared by levels 0 and 1 and is not reset between them. Calls one to nine raise
// it to 1 through 9 and play the clip from 0.1 through 0.9. The tenth finds it at 9, hides the
// scaffold and sets constructionFinished, after which further calls return at once.
void Builder::AdvanceScaffold() {
    const Property* p = property.get();
    if (constructionFinished || !p || (p->Level() != 0 && p->Level() != 1)) return;
    eng::GameObject* scaffold = goAnimatedConstruction.get();
    if (constructionCollected < kScaffoldPieces - 1) {
        if (scaffold) scaffold->SetActive(true);
        const int32_t n = ++constructionCollected;
        // A fraction of one cycle: the engine's normalised time counts whole cycles,
        // so it is not scaled by the clip's length.
        const float reached = std::min(1.0f, static_cast<float>(n) / kScaffoldPieces);
        if (eng::Animator* a = animator.get()) a->Play(kBuildingState, 0, reached);
    } else {
        if (scaffold) scaffold->SetActive(false);
        constructionFinished = true;
    }
}

void Builder::GiveBack(ResourceType type) {
    if (Inventory* inventory = FindInventory(world())) inventory->UpdateResourceCount(type, 1);
}

void Builder::GiveBack(const StackData& piece) {
    eng::GameObject* obj = piece.Obj.get();
    if (!obj) return;
    // The position is copied before Destroy, since the replacement unit starts from there.
    const eng::Vec3 landed = obj->transform.position();
    world().Destroy(obj);
    if (Inventory* inventory = FindInventory(world())) inventory->UpdateResourceCount(piece.Type, landed, 1);
}

void Builder::FinishConstruction() {
    // PlayerInside() turns false here, even if the player is still standing in the zone, until the
    // next entry.
    lastEnteredCollider = {};
    Property* p = property.get();
    if (!p) return;
    p->SetLevel(SaturatingAdd(p->Level(), 1));
    // The level done: the build effect rises from the property (psBuild), and this
    // is what it sounds and feels like.
    if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayFeedbackSound(true);
    GetServices().haptics.Success();
    const std::vector<BuilderData>* datas = BuilderDatas();
    // Clears the flags for the new level; left all true, they would make ShowUI refuse to show its
    // panel.
    if (datas) buildChecker.assign(datas->size(), false);
    BuilderUIGrid* panel = Panel();
    if (!panel) return;
    if (datas && !p->IsLastLevel()) {
        // The action runs later, when the panel has shrunk to nothing, so the rows change unseen.
        // Builder, panel and entries are all looked up again then, because each may have changed
        // or gone during the shrinking.
        panel->ScaleToReinitalize([self = eng::Ref<Builder>(this)] {
            Builder* builder = self.get();
            BuilderUIGrid* grid = builder ? builder->Panel() : nullptr;
            const std::vector<BuilderData>* next = builder ? builder->BuilderDatas() : nullptr;
            if (grid && next)
                grid->SetWithoutScaling(static_cast<int32_t>(next->size()), builder->AnchorPosition(), *next);
        });
        return;
    }
    // The last building, or no requirements for the new level: the zone is done.
    panel->Toggle(false);
    world().Destroy(&panel->gameObject());
    // With both references empty, Panel() returns nullptr and OnTriggerEnter stops before it could
    // start another delivery.
    uiGrid = {};
    panel_ = {};
}

void Builder::InitializeUIGrid() {
    const std::vector<BuilderData>* datas = BuilderDatas();
    // An existing panel makes a repeated call harmless, so the tutorial and Start cannot produce
    // two.
    if (Panel() || !datas) return;
    eng::GameObject* canvas = FindTagged(*this, tags::kCanvas);
    eng::GameObject* copy = eng::Instantiate(world(), builderPanelTemplate, transform().position(), eng::Quat{},
                                             canvas ? &canvas->transform : nullptr);
    BuilderUIGrid* panel = copy ? copy->GetComponent<BuilderUIGrid>() : nullptr;
    if (!panel) {
        eng::Log::Error("Builder " + gameObject().path() + ": builderPanelTemplate has no BuilderUIGrid");
        if (copy) world().Destroy(copy);
        return;
    }
    // After the construction panels made before it and before everything else on
    // the canvas (the banner, the shop panels, the results), which is drawn over them.
    if (canvas) {
        // Counts the construction panels at the front of the canvas. With children panel, panel,
        // banner, copy, the loop stops at the banner with 2, and the copy moves between the second
        // panel and the banner.
        int at = 0;
        for (const eng::Transform* child : canvas->transform.children()) {
            if (child == &copy->transform || !child->gameObject().GetComponent<BuilderUIGrid>()) break;
            ++at;
        }
        copy->transform.SetSiblingIndex(at);
    }
    panel_ = panel;
    uiGrid = panel;
    panel->builder = this;
    panel->Set(static_cast<int32_t>(datas->size()), AnchorPosition(), *datas);
    panel->Remove();
    StartRoutine(RemoveAgain());
}

eng::Routine Builder::RemoveAgain() {
    co_await eng::WaitSeconds{kSecondRemoveDelay};
    // Looked up after the wait, since the level may have been finished and the panel destroyed
    // meanwhile.
    if (BuilderUIGrid* panel = Panel()) panel->Remove();
}

void Builder::ShowUI() {
    if (!BuilderDatas()) return;
    // The emptiness test matters: the flags are empty until the first unit arrives, and all_of is
    // true for an empty range, so a fresh level would otherwise pass as complete.
    if (!buildChecker.empty() && std::all_of(buildChecker.begin(), buildChecker.end(), [](bool met) { return met; })) {
        eng::Log::Info("Required resources are collected but FinishConstruction seems to not have worked!");
        return;
    }
    if (BuilderUIGrid* panel = Panel()) panel->Scale(true);
}

void Builder::Describe(eng::ClassBuilder<Builder>& c) {
    c.Inherits<UIZone>();
    ENG_FIELDS(c, exportPosition, levelDataHolder, property, builderPanelTemplate, uiPositioner, constructionFinished,
               constructionCollected, animator, goAnimatedConstruction);
    ENG_METHODS(c, InitializeUIGrid, ShowUI, FinishConstruction, AddLootable);
    c.Check([](const Builder& b, eng::LoadCheck& check) { CheckState(check, b.animator.get(), kBuildingState, 0); });
}

}  // namespace game
