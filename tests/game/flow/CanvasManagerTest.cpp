/*
 * Drives screen changes through SwitchCanvas on the canvas manager of a new Shell and compares two
 * results: the name from Shown() and the recorded previousCanvasType. The later tests add a
 * missing screen, a duplicate controller, and a button tap that has to end in a single switch.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "game/RegisterGame.h"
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
    // The record holds GameUI, the screen left for PauseMenu. Had this step recorded PauseMenu in
    // turn, the next step back would show PauseMenu again.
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
    shell.cm().SwitchCanvas(CanvasType::WinScreen);
    // The old screen is hidden even though the search finds no replacement; the next switch to a
    // screen that exists recovers from this.
    EXPECT_EQ(shell.Shown(), "");
    EXPECT_TRUE(log.sink.Contains("The desired canvas was not found!"));
    shell.cm().SwitchCanvas(CanvasType::GameUI);
    EXPECT_EQ(shell.Shown(), "GameUI");
}

TEST(CanvasManager, TheFirstControllerOfATypeWins) {
    Shell shell;
    auto* second = shell.world.CreateObject("GameUI2")->AddComponent<game::CanvasController>();
    second->canvasType = CanvasType::GameUI;
    // Appended behind the Shell's own GameUI controller, so list order decides which of the two is
    // shown.
    shell.cm().canvasControllerList.emplace_back(second);
    second->gameObject().SetActive(false);
    shell.cm().SwitchCanvas(CanvasType::GameUI);
    EXPECT_EQ(shell.Shown(), "GameUI");
}

// A screen button's component subscribes its own handler; the scene may bind the
// click to that handler as well. Either way one tap is one switch.
TEST(ScreenButtons, OneTapSwitchesOnceWhetherOrNotTheSceneAlsoBindsTheHandler) {
    auto& registry = eng::ComponentRegistry::Global();
    game::RegisterAllComponents(registry);
    registry.InstallBindingInvoker();
    for (const char* cls : {"ButtonController", "CanvasSwitcher"})
        for (bool bound : {false, true}) {
            SCOPED_TRACE(std::string(cls) + (bound ? ", bound by the scene" : ""));
            Shell shell;
            shell.cm().SwitchCanvas(CanvasType::GameUI);
            eng::GameObject* go = shell.world.CreateObject("Button");
            auto* button = go->AddComponent<eng::Button>();
            std::string error;
            eng::Component* handler = registry.AddComponent(*go, cls, error);
            ASSERT_TRUE(handler) << error;
            // The two classes keep their target screen in differently named fields, and the value
            // is written as text, as in a scene.
            ASSERT_TRUE(registry.WriteField(*handler,
                                            std::string(cls) == "ButtonController" ? "canvasType" : "desiredCanvasType",
                                            "LoseScreen", error))
                << error;
            if (bound) button->onClick.bindings.push_back({eng::Ref<eng::GameObject>(go), cls, "OnButtonClicked", {}});
            shell.Step();  // the components start

            eng::ScopedLogCapture log;
            EXPECT_TRUE(button->Click());
            // The count is needed because a repeated switch to LoseScreen would leave the same
            // screen shown.
            EXPECT_EQ(log.sink.Count("Switching to : LoseScreen"), 1);
            EXPECT_EQ(shell.Shown(), "LoseScreen");
            EXPECT_EQ(shell.cm().previousCanvasType, CanvasType::GameUI) << "a second switch would record LoseScreen";
        }
}
