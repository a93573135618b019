#pragma once
// UIZone: a place in the village with a trigger volume that shows a floating panel
// (a UIGrid) while the player stands in it: builder zones, the merchant, the
// blacksmith and the wave flag derive from it. Only the player's collider (tag
// "Player") counts; a zone without a panel does nothing.
//
// Subclasses override both handlers. Those that keep the base contract call the
// base handler first on entry (it hides a panel caught popping out, so that the
// subclass's following Set pops it in again from where it stood) and the base
// leave handler, which removes the panel.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {
class Collider;
}

namespace game {

class UIGrid;

class UIZone : public eng::Component {
public:
    // Set in the scene, or found by a subclass at creation; may be empty.
    eng::Ref<UIGrid> uiGrid;

    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    static bool IsPlayer(const eng::Collider& other);

    static void Describe(eng::ClassBuilder<UIZone>& c);
};

}  // namespace game
