#pragma once
// The tutorial of a new player: arrows in the world lead from the first plot to
// the first tower, out to the trees and back with wood, out to the rocks and back
// with stone. Until the first tower stands, every other property is hidden.
//
// Two routines run from its start: the check latches the stages strictly in order
// every 0.05 s of game time; the step routine shows and shrinks the arrows as each
// stage is latched. A save that says the tutorial is done bypasses all of it before
// it starts; the first wave's results end it wherever it stands.
//
// Stages 2 and 4 count the wood or stone carried plus what the first builder has
// taken towards the level the tutorial builds next (the first tower's second
// level), whatever level the tower stands at by then; a builder without such an
// entry counts 0 delivered. Stage 3 needs at least two trigger visits, so a
// counter that has passed two before the check reaches it still completes.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "game/core/ResourceType.h"

namespace game {

class Builder;
class EnemySpawner;
class Inventory;
class Property;

class OnboardingManager : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<OnboardingManager>& c);

    static constexpr float kCheckPeriod = 0.05f;
    static constexpr int32_t kStageCount = 5;     // wood, then stone, carried plus delivered
    static constexpr int32_t kReturnVisits = 2;   // trigger visits that mean "came back"
    static constexpr int32_t kTutorialLevel = 1;  // the first tower's level that ends stage 1
    static constexpr float kShrinkSeconds = 0.3f;
    static constexpr float kGrowSeconds = 1.5f;

    std::vector<eng::Ref<eng::GameObject>> properties;  // the first is the first tower's
    eng::Ref<Inventory> inventory;
    eng::Ref<eng::GameObject> callParticle;
    eng::Ref<eng::GameObject> firstArrow;
    eng::Ref<eng::GameObject> woodArrow;
    eng::Ref<eng::GameObject> woodReturnArrow;
    eng::Ref<eng::GameObject> stoneArrow;
    eng::Ref<eng::GameObject> stoneReturnArrow;
    bool stage1 = false;
    bool stage2 = false;
    bool stage3 = false;
    bool stage4 = false;
    int32_t onBoardingCounter = 0;

    void BypassOnboarding();
    void ActivateAllProperties();

    // What the first builder has taken of `type` towards the tutorial's level.
    int32_t DeliveredCount(ResourceType type) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    eng::Routine CheckStages();
    eng::Routine Steps();
    // Scales `arrow` to nothing over kShrinkSeconds, then hides it and runs `then`.
    void Shrink(eng::GameObject* arrow, std::function<void()> then = {});
    static void Show(const eng::Ref<eng::GameObject>& go, bool on);

    eng::Ref<Property> firstTower;
    eng::Ref<Builder> firstBuilder;
    // The spawner whose first listed wave ends the tutorial, heard from Awake on.
    eng::Ref<EnemySpawner> spawner_;
    uint64_t activateId_ = 0;
};

}  // namespace game
