#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"
#include "game/flow/CanvasType.h"

namespace game {

// Names the screen that its object is the root of.
class CanvasController : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<CanvasController>& c);
    CanvasType canvasType = CanvasType::MainMenu;
};

}  // namespace game
