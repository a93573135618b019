#pragma once

namespace game {

// The full-screen screens. PreviousCanvas is a request, not a screen: go back to the
// screen shown before the last switch.
enum class CanvasType {
    MainMenu = 0,
    GameUI = 1,
    PauseMenu = 2,
    WinScreen = 3,
    LoseScreen = 4,
    LoadingScreen = 5,
    SplashScreen = 6,
    PreviousCanvas = 7,
    NewLevelStart = 8,
};

}  // namespace game
