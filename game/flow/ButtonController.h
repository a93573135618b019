#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/flow/CanvasType.h"
#include "game/flow/Level.h"

namespace game {

class CanvasManager;
class LevelLoader;

// A screen button: switches to a screen, or loads a scene.
class ButtonController : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<ButtonController>& c);
    bool isUI = true;
    Level targetLevel = Level::Main;
    bool switchCanvas = false;
    CanvasType canvasType = CanvasType::MainMenu;

    void Start() override;
    void OnButtonClicked();

    eng::Ref<CanvasManager> canvasManager;
    eng::Ref<LevelLoader> levelLoader;
};

}  // namespace game
