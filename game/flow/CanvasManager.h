#pragma once
// Shows one screen at a time and remembers the one shown before the last switch,
// so that a back request (PreviousCanvas) can return to it.

#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/core/Singleton.h"
#include "game/flow/CanvasController.h"
#include "game/flow/CanvasType.h"

namespace game {

class CanvasManager : public Singleton<CanvasManager> {
public:
    static void Describe(eng::ClassBuilder<CanvasManager>& c);
    std::vector<eng::Ref<CanvasController>> canvasControllerList;  // search order
    CanvasType previousCanvasType = CanvasType::MainMenu;

    void SwitchCanvas(CanvasType type);
    // The screen that the last switch showed (it may have been hidden since).
    CanvasController* lastActive() const { return lastActiveCanvas.get(); }
    // The first screen of the list that is shown now, or nullptr.
    CanvasController* Visible() const;

    eng::Ref<CanvasController> lastActiveCanvas;
    bool isFirstLaunch = true;

protected:
    void Awake() override;

private:
    void SwitchToPreviousCanvas(CanvasType type);
    CanvasController* FindByType(CanvasType type) const;
};

}  // namespace game
