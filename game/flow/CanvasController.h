#pragma once

#include "engine/core/Component.h"
#include "game/flow/CanvasType.h"

namespace game {

// Names the screen that its object is the root of.
class CanvasController : public eng::Component {
public:
    CanvasType canvasType = CanvasType::MainMenu;
};

}  // namespace game
