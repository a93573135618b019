#pragma once
// A spot around the village where an arriving enemy stands to attack. Handed out
// once for the whole scene.

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace game {

class AttackPoint : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<AttackPoint>& c);
    bool isTaken = false;
    // For tools adding the point: shows the spot's Locator as an opaque red tile.
    void Reset();
};

}  // namespace game
