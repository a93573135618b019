#include "game/flow/NewLevelStart.h"

#include "game/flow/CanvasManager.h"

namespace game {

void NewLevelStart::StartLevel() {
    if (CanvasManager* cm = CanvasManager::GetInstance()) cm->SwitchCanvas(CanvasType::GameUI);
}

}  // namespace game
