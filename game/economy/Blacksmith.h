#pragma once
// The blacksmith at the forge: a zone whose panel sells levels of the pickaxe, the
// axe and the stack's capacity for coins, with a greeting in its speech bubble.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"
#include "game/core/UIZone.h"

namespace game {

class SpeechUIGrid;

class Blacksmith : public UIZone {
public:
    static void Describe(eng::ClassBuilder<Blacksmith>& c);

    eng::Ref<SpeechUIGrid> speechUIGrid;
    eng::Vec3 panelOffset{32, -4, 0};  // the panel's and the bubble's anchors, from the blacksmith
    eng::Vec3 speechOffset{25, 1, 0};

    // Takes the panel tagged "Blacksmith/UI" when none is set.
    void Awake() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;
};

}  // namespace game
