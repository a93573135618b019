// What leaving the window does to the village, driven on the game without a
// window: the pause menu on the game screen, the world held on the main menu,
// nothing at all in a scripted run; and where the keys may steer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/PastTutorial.h"
#include "app/common/GameApp.h"
#include "app/desktop/WindowPresence.h"
#include "engine/core/Log.h"
#include "game/core/TestSupport.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/GameManager.h"

namespace {

using stackstead::WindowPresence;

struct Village {
    testing_support::TempDir data;
    eng::ScopedLogCapture log;
    stackstead::GameApp app;
    explicit Village(bool pastTutorial) {
        if (pastTutorial) StartPastTheTutorial(data.path());
        stackstead::GameOptions options;
        options.assets = STACKSTEAD_SOURCE_DIR "/assets";
        options.dataDir = data.path();
        std::string error;
        EXPECT_TRUE(app.Start(options, error)) << error;
        Frames(3);
    }
    ~Village() { app.Quit(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(1.0f / 60);
    }
    void Tap() {
        app.fingers().Down(0, {540, 960});
        Frames(1);
        app.fingers().Up(0);
        Frames(1);
    }
    game::GameManager& gm() { return *game::GameManager::GetInstance(); }
    std::string Shown() { return game::CanvasManager::GetInstance()->lastActive()->gameObject().name; }
};

TEST(WindowPresence, LeavingTheGameScreenPausesAsThePauseButtonDoes) {
    Village village(true);
    village.Tap();
    ASSERT_EQ(village.Shown(), "GameUI");
    EXPECT_TRUE(WindowPresence::KeysSteer());
    // Losing the focus, and minimising (which loses it too, in either order).
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "focus lost" : "minimised");
        WindowPresence presence;
        int saves = village.log.sink.Count("Data saved");
        if (order == 0) {
            presence.FocusChanged(village.app, false);
        } else {
            presence.Iconified(village.app, true);
            presence.FocusChanged(village.app, false);
        }
        EXPECT_EQ(village.Shown(), "PauseMenu");
        EXPECT_TRUE(village.gm().isGamePaused);
        EXPECT_EQ(village.app.world().time.timeScale, 0);
        EXPECT_FALSE(WindowPresence::KeysSteer());
        EXPECT_GT(village.log.sink.Count("Data saved"), saves);
        EXPECT_EQ(presence.draws(), order == 0);
        // Back: the pause menu stays for the player to resume from.
        presence.Iconified(village.app, false);
        presence.FocusChanged(village.app, true);
        EXPECT_FALSE(presence.holdsWorld());
        EXPECT_TRUE(presence.draws());
        village.Frames(2);
        EXPECT_EQ(village.Shown(), "PauseMenu");
        EXPECT_TRUE(village.gm().isGamePaused);
        village.gm().Resume();
        ASSERT_EQ(village.Shown(), "GameUI");
    }
}

TEST(WindowPresence, LeavingTheMainMenuHoldsTheIntroTourWithoutChangingTheScreen) {
    Village village(false);  // a new game: the intro tour plays on the menu
    ASSERT_TRUE(village.gm().onboardActive);
    EXPECT_FALSE(WindowPresence::KeysSteer());
    WindowPresence presence;
    presence.FocusChanged(village.app, false);
    EXPECT_TRUE(presence.holdsWorld());
    EXPECT_EQ(village.Shown(), "MainMenu");
    EXPECT_FALSE(village.gm().isGamePaused);
    presence.FocusChanged(village.app, true);
    EXPECT_FALSE(presence.holdsWorld());
}

TEST(WindowPresence, AScriptedRunIsNeitherPausedNorHeldButStillSaves) {
    Village village(true);
    village.Tap();
    WindowPresence scripted(false);
    int saves = village.log.sink.Count("Data saved");
    scripted.Iconified(village.app, true);
    scripted.FocusChanged(village.app, false);
    EXPECT_FALSE(scripted.holdsWorld());
    EXPECT_FALSE(scripted.draws());
    EXPECT_EQ(village.Shown(), "GameUI");
    EXPECT_FALSE(village.gm().isGamePaused);
    EXPECT_GT(village.log.sink.Count("Data saved"), saves);
}

}  // namespace
