/*
 * Enters the flow's enums and component classes in the engine's registry under text names. The
 * enums come with explicit name and number pairs, the classes with a name alone.
 */
#include "game/flow/RegisterFlow.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/flow/AudioManager.h"
#include "game/flow/ButtonController.h"
#include "game/flow/CanvasController.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/CanvasSwitcher.h"
#include "game/flow/ConfirmDialog.h"
#include "game/flow/CanvasType.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/NewLevelStart.h"
#include "game/flow/PressFeedback.h"
#include "game/flow/SplashScreenController.h"

namespace game {

void RegisterFlowComponents(eng::ComponentRegistry& reg) {
    // The pairs are written out by hand, so a value added to CanvasType or renumbered there needs
    // the same change here.
    reg.Enum<CanvasType>("CanvasType", {{"MainMenu", 0},
                                        {"GameUI", 1},
                                        {"PauseMenu", 2},
                                        {"WinScreen", 3},
                                        {"LoseScreen", 4},
                                        {"LoadingScreen", 5},
                                        {"SplashScreen", 6},
                                        {"PreviousCanvas", 7},
                                        {"NewLevelStart", 8}});
    // The number matches Level::Main in the enum; a new scene needs an entry here as well as in
    // the enum.
    reg.Enum<Level>("Level", {{"Main", 0}});
    // The string is separate from the C++ name: renaming a class does not change the name it is
    // registered under, and changing the string does.
    reg.Class<CanvasController>("CanvasController");
    reg.Class<CanvasManager>("CanvasManager");
    reg.Class<ButtonController>("ButtonController");
    reg.Class<CanvasSwitcher>("CanvasSwitcher");
    reg.Class<ConfirmDialog>("ConfirmDialog");
    reg.Class<LevelLoader>("LevelLoader");
    reg.Class<PressFeedback>("PressFeedback");
    reg.Class<SplashScreenController>("SplashScreenController");
    reg.Class<NewLevelStart>("NewLevelStart");
    reg.Class<AudioManager>("AudioManager");
    reg.Class<GameManager>("GameManager");
}

}  // namespace game
