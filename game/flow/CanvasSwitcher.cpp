/*
 * Sends a click on the object's button to the canvas manager as a request for one screen. Start
 * makes the subscription and finds the manager.
 */
#include "game/flow/CanvasSwitcher.h"

#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/core/ClickSubscription.h"
#include "game/flow/CanvasManager.h"

namespace game {

void CanvasSwitcher::Start() {
    if (auto* button = gameObject().GetComponent<eng::Button>())
        SubscribeToClick(*button, *this, "OnButtonClicked", &CanvasSwitcher::OnButtonClicked);
    canvasManager = CanvasManager::GetInstance();
}

void CanvasSwitcher::OnButtonClicked() {
    // With no manager the click does nothing. PreviousCanvas is a valid value here and makes a
    // back button.
    if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(desiredCanvasType);
}

void CanvasSwitcher::Describe(eng::ClassBuilder<CanvasSwitcher>& c) {
    ENG_FIELDS(c, desiredCanvasType);
    ENG_METHODS(c, OnButtonClicked);
}

}  // namespace game
