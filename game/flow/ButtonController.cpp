/*
 * Turns a click on the object's button into a screen switch or a scene load, as isUI chooses.
 * Start subscribes to the click and looks up both managers, which the click handler then uses.
 */
#include "game/flow/ButtonController.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/ClickSubscription.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/LevelLoader.h"

namespace game {

void ButtonController::Start() {
    // On an object without a Button nothing is subscribed, but OnButtonClicked can still be called
    // by its described name.
    if (auto* button = gameObject().GetComponent<eng::Button>())
        SubscribeToClick(*button, *this, "OnButtonClicked", &ButtonController::OnButtonClicked);
    canvasManager = CanvasManager::GetInstance();
    levelLoader = LevelLoader::GetInstance();
}

void ButtonController::OnButtonClicked() {
    if (isUI) {
        if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(canvasType);
    } else if (LevelLoader* loader = levelLoader.get()) {
        loader->LoadLevel(targetLevel, switchCanvas);
    }
}

void ButtonController::Describe(eng::ClassBuilder<ButtonController>& c) {
    ENG_FIELDS(c, isUI, targetLevel, switchCanvas, canvasType);
    ENG_METHODS(c, OnButtonClicked);
}

}  // namespace game
