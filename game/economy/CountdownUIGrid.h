#pragma once
// A panel with no content of its own: whatever the scene put under it shows and
// hides with the base pop-in and pop-out.

#include "engine/scene/Describe.h"
#include "game/core/UIGrid.h"

namespace game {

class CountdownUIGrid : public UIGrid {
public:
    static void Describe(eng::ClassBuilder<CountdownUIGrid>& c);

    using UIGrid::Set;
    // The record is ignored.
    void Set(eng::Vec3 p, const CustomData& data) override;
};

}  // namespace game
