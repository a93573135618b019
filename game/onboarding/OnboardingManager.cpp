/*
 * Runs the tutorial as two cooperating routines that share the stage flags: CheckStages polls the
 * game and sets them, Steps waits on them and moves the arrows along. Start launches both.
 * ActivateAllProperties is the common way out, reached from the spawner's event or through
 * BypassOnboarding: it reveals the hidden properties, stops the routines and disables the
 * component.
 */
#include "game/onboarding/OnboardingManager.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/MissWarnings.h"
#include "game/core/SavePoints.h"
#include "game/core/SceneNames.h"
#include "game/defence/EnemySpawner.h"
#include "game/economy/Builder.h"
#include "game/economy/Property.h"
#include "game/player/PlayerMovement.h"
#include "game/resources/Inventory.h"

namespace game {

void OnboardingManager::Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

void OnboardingManager::Awake() {
    EnemySpawner* spawner = world().FindObjectOfType<EnemySpawner>();
    if (!spawner) return;
    // Kept so that OnDestroy can remove the listener, which captures a raw `this` and must not
    // outlive the component. With no spawner both members keep their defaults and OnDestroy does
    // nothing.
    spawner_ = spawner;
    // As a search would find it: a tutorial that is active and not on its way out.
    activateId_ = spawner->onAllPropertiesActivated.Add([this] {
        if (gameObject().activeInHierarchy() && !gameObject().isDestroyed()) ActivateAllProperties();
    });
}

void OnboardingManager::OnDestroy() {
    if (EnemySpawner* spawner = spawner_.get()) spawner->onAllPropertiesActivated.Remove(activateId_);
}

// An inventory set beforehand wins over the search by tag. If neither gives one, the carried part
// counts as 0 and only deliveries can complete the wood and stone stages.
void OnboardingManager::Start() {
    if (!inventory)
        if (eng::GameObject* player = FindTagged(*this, tags::kPlayer)) inventory = player->GetComponent<Inventory>();
    StartRoutine(Steps());
    StartRoutine(CheckStages());
}

int32_t OnboardingManager::DeliveredCount(ResourceType type) const {
    const Builder* builder = firstBuilder.get();
    // The size test comes before the indexing: a builder with one entry or none has no element 1,
    // and the answer is 0.
    if (!builder || static_cast<size_t>(kTutorialLevel) >= builder->levelDataHolder.size()) return 0;
    for (const BuilderData& d : builder->levelDataHolder[static_cast<size_t>(kTutorialLevel)].Datas)
        if (d.CompareType(type)) return d.GetImportedCount();
    return 0;
}

eng::Routine OnboardingManager::CheckStages() {
    const eng::WaitSeconds wait{kCheckPeriod};
    // Carried and delivered are added so that handing goods over does not lose progress: 3 wood in
    // the stack and 2 delivered make the 5 that stage 2 needs.
    auto carried = [this](ResourceType type) {
        const Inventory* inv = inventory.get();
        return (inv ? inv->GetResourceAmount(type) : 0) + DeliveredCount(type);
    };
    // The loop has no end of its own; it runs until StopAllRoutines. A stage once true is never
    // cleared here, so spending the wood later does not undo it. Each `continue` holds back the
    // later stages, yet several can latch in one pass when their conditions already hold.
    for (;;) {
        co_await wait;
        if (const Property* tower = firstTower.get(); tower && tower->Level() == kTutorialLevel) stage1 = true;
        if (!stage1) continue;
        if (carried(ResourceType::Wood) >= kStageCount) stage2 = true;
        if (!stage2) continue;
        if (onBoardingCounter >= kReturnVisits) stage3 = true;
        if (!stage3) continue;
        if (carried(ResourceType::Stone) >= kStageCount) stage4 = true;
    }
}

// With no arrow, `then` runs at once, so that whatever follows the shrink still happens.
void OnboardingManager::Shrink(eng::GameObject* arrow, std::function<void()> then) {
    if (!arrow) {
        if (then) then();
        return;
    }
    // The arrow may be destroyed while the tween runs, so the completion looks it up again.
    eng::Ref<eng::GameObject> ref(arrow);
    eng::Tween::Scale(arrow->transform, eng::Vec3{0, 0, 0}, kShrinkSeconds).OnComplete([ref, then] {
        if (eng::GameObject* go = ref.get()) go->SetActive(false);
        if (then) then();
    });
}

eng::Routine OnboardingManager::Steps() {
    // Starts at 1 because the first property stays visible; with an empty list the loop does not
    // run.
    for (size_t i = 1; i < properties.size(); ++i)
        Show(properties[i], false);
    if (!properties.empty())
        if (eng::GameObject* first = properties[0].get())
            if (Builder* builder = first->GetComponentInChildren<Builder>()) builder->InitializeUIGrid();
    Show(firstArrow, true);

    co_await eng::WaitUntil{[this] { return stage1; }};
    // Set before the save point is raised, so that a save made in answer to it finds the flag
    // already true.
    if (Inventory* inv = inventory.get())
        if (auto* movement = inv->gameObject().GetComponent<PlayerMovement>()) movement->onboardingComplete = true;
    // The tutorial counts as done from here: a crash must not bring it back.
    SavePoints::Of(world()).savePoint.Raise();
    Show(firstArrow, false);
    Show(callParticle, false);
    co_await eng::WaitSeconds{1.5f};

    Show(woodArrow, true);
    co_await eng::WaitUntil{[this] { return stage2; }};
    Shrink(woodArrow.get());
    co_await eng::WaitSeconds{kShrinkSeconds};

    Show(woodReturnArrow, true);
    co_await eng::WaitUntil{[this] { return stage3; }};
    co_await eng::WaitSeconds{kShrinkSeconds};
    Shrink(woodReturnArrow.get());
    co_await eng::WaitSeconds{1};

    Show(stoneArrow, true);
    co_await eng::WaitUntil{[this] { return stage4; }};
    // Copied into the callback, which then needs nothing from the manager. The return arrow
    // appears once the stone arrow has shrunk, after 0.3 s, and so stands for about 7.7 s of the 8
    // s waited below.
    eng::Ref<eng::GameObject> back = stoneReturnArrow;
    Shrink(stoneArrow.get(), [back] { Show(back, true); });
    co_await eng::WaitSeconds{5};
    co_await eng::WaitSeconds{3};

    Shrink(stoneReturnArrow.get());
    // Also ends CheckStages, which would otherwise go on polling.
    StopAllRoutines();
}

void OnboardingManager::BypassOnboarding() {
    StopAllRoutines();
    // Marks the spawner's side as done too, since the properties are activated directly here and
    // not through its event.
    if (EnemySpawner* spawner = world().FindObjectOfType<EnemySpawner>()) spawner->allPropertiesActivated = true;
    for (const auto* arrow : {&firstArrow, &woodArrow, &woodReturnArrow, &stoneArrow, &stoneReturnArrow, &callParticle})
        Show(*arrow, false);
    ActivateAllProperties();
    SetEnabled(false);
}

void OnboardingManager::ActivateAllProperties() {
    for (size_t i = 1; i < properties.size(); ++i) {
        eng::GameObject* go = properties[i].get();
        if (!go) continue;
        go->SetActive(true);
        // From the scale they were hidden at, so that they pop in.
        go->transform.SetLocalScale({0, 0, 0});
        // The target is 1 and not the earlier scale, so a property authored at another size ends
        // at 1.
        eng::Tween::Scale(go->transform, 1.0f, kGrowSeconds);
    }
    // Includes the first property's builder, which Steps has already initialised if the tutorial
    // ran, so InitializeUIGrid has to bear a second call.
    for (Builder* builder : world().FindObjectsOfType<Builder>())
        builder->InitializeUIGrid();
    StopAllRoutines();
    SetEnabled(false);
}

void OnboardingManager::Describe(eng::ClassBuilder<OnboardingManager>& c) {
    ENG_FIELDS(c, properties, firstTower, firstBuilder, inventory, callParticle, firstArrow, woodArrow, woodReturnArrow,
               stoneArrow, stoneReturnArrow, stage1, stage2, stage3, stage4, onBoardingCounter);
    ENG_METHODS(c, BypassOnboarding, ActivateAllProperties);
}

}  // namespace game
