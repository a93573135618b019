#include "game/flow/CanvasManager.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

void CanvasManager::Awake() {
    Singleton::Awake();
    // A duplicate from a reloaded scene does this too, on its own list, before it
    // goes at the end of the frame: it hides its own copies of the screens.
    for (auto& c : canvasControllerList)
        if (c) c->gameObject().SetActive(false);
    SwitchCanvas(CanvasType::MainMenu);
}

CanvasController* CanvasManager::FindByType(CanvasType type) const {
    for (const auto& c : canvasControllerList)
        if (c && c->canvasType == type) return c.get();
    return nullptr;
}

CanvasController* CanvasManager::Visible() const {
    for (const auto& c : canvasControllerList)
        if (c && c->gameObject().activeSelf()) return c.get();
    return nullptr;
}

void CanvasManager::SwitchCanvas(CanvasType type) {
    if (type == CanvasType::PreviousCanvas) {
        SwitchToPreviousCanvas(previousCanvasType);
        return;
    }
    if (!isFirstLaunch) {
        // The screen visible now becomes the previous one. With none visible the
        // record stays as it was.
        if (const CanvasController* shown = Visible()) previousCanvasType = shown->canvasType;
    }
    if (CanvasController* last = lastActiveCanvas.get()) last->gameObject().SetActive(false);
    if (CanvasController* found = FindByType(type)) {
        eng::Log::Info("Switching to : " + found->gameObject().name);
        found->gameObject().SetActive(true);
        lastActiveCanvas = found;
    } else {
        eng::Log::Warning("The desired canvas was not found!");
    }
    isFirstLaunch = false;
}

void CanvasManager::SwitchToPreviousCanvas(CanvasType type) {
    if (CanvasController* last = lastActiveCanvas.get()) last->gameObject().SetActive(false);
    if (CanvasController* found = FindByType(type)) {
        found->gameObject().SetActive(true);
        lastActiveCanvas = found;
    } else {
        eng::Log::Warning("The desired canvas was not found!");
    }
}

void CanvasManager::Describe(eng::ClassBuilder<CanvasManager>& c) {
    ENG_FIELDS(c, canvasControllerList, previousCanvasType);
    ENG_METHODS(c, SwitchCanvas);
}

}  // namespace game
