/*
 * Switches to the game canvas when StartLevel is called; without a CanvasManager the call does
 * nothing.
 */
#include "game/flow/NewLevelStart.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/flow/CanvasManager.h"

namespace game {

void NewLevelStart::StartLevel() {
    if (CanvasManager* cm = CanvasManager::GetInstance()) cm->SwitchCanvas(CanvasType::GameUI);
}

void NewLevelStart::Describe(eng::ClassBuilder<NewLevelStart>& c) { ENG_METHODS(c, StartLevel); }

}  // namespace game
