#pragma once
// Marks a chest spawn point for whoever edits the scene: a translucent yellow
// sphere of `radius` at the point, for a debug view to draw. It does nothing in the
// game.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace game {

class ChestPointer : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<ChestPointer>& c);

    float radius = 2;
    eng::Color color{1, 1, 0, 0.75f};
};

}  // namespace game
