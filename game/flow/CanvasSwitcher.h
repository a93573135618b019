#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/flow/CanvasType.h"

namespace game {

class CanvasManager;

// A screen button that switches to one screen.
class CanvasSwitcher : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<CanvasSwitcher>& c);
    CanvasType desiredCanvasType = CanvasType::MainMenu;

    void Start() override;
    void OnButtonClicked();

    eng::Ref<CanvasManager> canvasManager;
};

}  // namespace game
