/*
 * Tests which screen the canvas manager shows after a switch, a step back, a request for a type
 * with no controller and a clash of two controllers. Each test reads the result through Shown.
 * That string names every active screen, so one left on beside the right one fails the comparison
 * too.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/core/Log.h"
#include "game/flow/CanvasManager.h"

using flowtest::Shell;
using game::CanvasType;

TEST(CanvasManager, SwitchesAndGoesBack) {
    Shell shell;
    auto& cm = shell.cm();
    EXPECT_EQ(shell.Shown(), "MainMenu");
    EXPECT_EQ(cm.previousCanvasType, CanvasType::MainMenu);
    cm.SwitchCanvas(CanvasType::GameUI);
    cm.SwitchCanvas(CanvasType::PauseMenu);
    // The pause menu was entered from GameUI, so GameUI is on record. Had going back recorded
    // PauseMenu, the next switch would return there.
    cm.SwitchCanvas(CanvasType::PreviousCanvas);
    EXPECT_EQ(shell.Shown(), "GameUI");
    cm.SwitchCanvas(CanvasType::PreviousCanvas);  // the record is not moved by going back
    EXPECT_EQ(shell.Shown(), "GameUI");
    cm.SwitchCanvas(CanvasType::GameUI);  // to the screen already shown
    EXPECT_EQ(shell.Shown(), "GameUI");
    EXPECT_EQ(cm.previousCanvasType, CanvasType::GameUI);
}

TEST(CanvasManager, AMissingScreenLeavesNoneShown) {
    Shell shell;
    eng::ScopedLogCapture log;
    // The shell builds no controller of this type, yet the screen shown before is turned off all
    // the same.
    shell.cm().SwitchCanvas(CanvasType::WinScreen);
    EXPECT_EQ(shell.Shown(), "");
    EXPECT_TRUE(log.sink.Contains("The desired canvas was not found!"));
    shell.cm().SwitchCanvas(CanvasType::GameUI);
    EXPECT_EQ(shell.Shown(), "GameUI");
}

TEST(CanvasManager, TheFirstControllerOfATypeWins) {
    Shell shell;
    auto* second = shell.world.CreateObject("GameUI2")->AddComponent<game::CanvasController>();
    second->canvasType = CanvasType::GameUI;
    // Listed behind the shell's own GameUI controller, so a last match would give "GameUI2".
    shell.cm().canvasControllerList.emplace_back(second);
    second->gameObject().SetActive(false);
    shell.cm().SwitchCanvas(CanvasType::GameUI);
    EXPECT_EQ(shell.Shown(), "GameUI");
}
