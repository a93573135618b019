#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FlowFixture.h"
#include "engine/core/Log.h"
#include "game/flow/GameManager.h"

using flowtest::Shell;
using Strings = std::vector<std::string>;

namespace {
// Reports other than the two analytics services' are not what these tests are about.
Strings Analytics(Strings all) {
    Strings out;
    for (auto& s : all)
        if (s.rfind("analytics:", 0) == 0 || s.rfind("publisher:", 0) == 0) out.push_back(s);
    return out;
}
}  // namespace

TEST(GameManager, ReportsFollowTheLevelLifecycle) {
    Shell shell;
    shell.Step();
    EXPECT_EQ(Analytics(shell.Reports()), (Strings{"analytics:Initialize", "publisher:GameStart"}));
    shell.Touch();
    shell.Touch();  // only the first touch starts the level
    EXPECT_EQ(Analytics(shell.Reports()),
              (Strings{"publisher:LevelStart:1:0", "analytics:Progression:Start:LevelStarted"}));
    EXPECT_EQ(shell.gm().attemptNum, 1);
    EXPECT_EQ(shell.Shown(), "GameUI");

    // Two waves won in a row after one start: attempts 1, then 0.
    shell.gm().level = 1;
    shell.gm().EndLevel(true);
    shell.gm().level = 2;
    shell.gm().EndLevel(true);
    EXPECT_EQ(Analytics(shell.Reports()),
              (Strings{"publisher:LevelComplete:1:1", "analytics:Progression:Complete:LevelFinished",
                       "publisher:LevelComplete:2:0", "analytics:Progression:Complete:LevelFinished"}));

    shell.gm().EndLevel(false);
    EXPECT_EQ(Analytics(shell.Reports()), (Strings{"publisher:LevelFail:2:0", "analytics:Progression:Fail:LevelFail",
                                                   "analytics:Progression:Undefined:LevelRestart"}));
}

TEST(GameManager, TheIntroTourBlocksTheLevelStart) {
    Shell shell;
    shell.Step();
    shell.gm().onboardActive = true;
    shell.Touch();
    EXPECT_FALSE(shell.gm().levelStarted());
    EXPECT_EQ(shell.Shown(), "MainMenu");
    shell.gm().onboardActive = false;
    shell.Touch();
    EXPECT_TRUE(shell.gm().levelStarted());
}

TEST(GameManager, DefeatShowsTheLoseScreenASecondLaterAndPlaysTheSoundAtOnce) {
    Shell shell;
    shell.Step();
    shell.Touch();
    shell.gm().EndLevel(false);
    EXPECT_EQ(shell.audio->Count(eng::RecordingAudioBackend::Entry::Kind::Started), 1);
    shell.Step(49);  // 0.98 s
    EXPECT_EQ(shell.Shown(), "GameUI");
    shell.Step(2);
    EXPECT_EQ(shell.Shown(), "LoseScreen");
}

// A pause taken at a slowed scale returns to it; writes made while paused (a time
// tween running on) become the scale to return to; a second pause does not make 0
// the scale to return to; a restart clears the hold.
TEST(GameManager, ResumeRestoresTheScaleThePauseFound) {
    Shell shell;
    shell.Step();
    game::GameManager& gm = shell.gm();
    shell.world.time.timeScale = 0.5f;
    gm.Pause();
    gm.PauseWithoutCanvasChange();
    EXPECT_EQ(shell.world.time.timeScale, 0);
    EXPECT_EQ(gm.TimeScale(), 0.5f);
    gm.Resume();
    EXPECT_EQ(shell.world.time.timeScale, 0.5f);

    gm.Pause();
    gm.SetTimeScale(0.8f);
    EXPECT_EQ(shell.world.time.timeScale, 0);
    gm.Resume();
    EXPECT_EQ(shell.world.time.timeScale, 0.8f);
    gm.Resume();  // not paused: the scale stays
    EXPECT_EQ(shell.world.time.timeScale, 0.8f);

    gm.Pause();
    gm.RestartLevel();
    gm.SetTimeScale(0.7f);
    EXPECT_EQ(shell.world.time.timeScale, 0.7f);
}

TEST(GameManager, PauseResumeAndRestart) {
    Shell shell;
    shell.Step();
    shell.Touch();
    shell.gm().Pause();
    EXPECT_EQ(shell.world.time.timeScale, 0);
    EXPECT_TRUE(shell.gm().isGamePaused);
    EXPECT_EQ(shell.Shown(), "PauseMenu");
    shell.gm().Resume();
    EXPECT_EQ(shell.world.time.timeScale, 1);
    EXPECT_EQ(shell.Shown(), "GameUI");
    shell.gm().PauseWithoutCanvasChange();
    EXPECT_EQ(shell.Shown(), "GameUI");

    game::GameManager* first = &shell.gm();
    shell.Reports();
    eng::ScopedLogCapture log;
    shell.gm().RestartLevel();
    EXPECT_TRUE(log.sink.Contains("Restarting"));
    EXPECT_EQ(shell.world.time.timeScale, 1);
    EXPECT_TRUE(shell.gm().isGamePaused);  // restart does not touch the pause flag
    EXPECT_EQ(Analytics(shell.Reports()), (Strings{"publisher:LevelRestart:0:1"}));
    EXPECT_EQ(shell.Shown(), "LoadingScreen");
    shell.Step(3);
    EXPECT_EQ(shell.builds, 2);
    // The survivors kept their state; the reloaded copies are gone.
    EXPECT_EQ(&shell.gm(), first);
    EXPECT_EQ(shell.gm().attemptNum, 1);
    EXPECT_EQ(shell.world.FindObjectsOfType<game::GameManager>().size(), 1u);
    EXPECT_EQ(shell.world.FindObjectsOfType<game::CanvasManager>().size(), 1u);
    EXPECT_EQ(shell.Shown(), "MainMenu");
    // The first touch in the reloaded scene starts the level again.
    shell.Touch();
    EXPECT_EQ(shell.gm().attemptNum, 2);
}

// The key goes by the screen shown. A restart from the pause menu leaves the pause
// flag set, so the game screen of the reloaded village is not paused although the
// flag says so: the key must pause it, not resume it.
TEST(GameManager, ThePauseKeyDoesWhatTheScreenShows) {
    const struct {
        const char* what;
        std::function<void(Shell&)> before;
        const char* shown;  // after the key
        bool paused;
    } cases[] = {
        {"main menu", [](Shell&) {}, "MainMenu", false},
        {"game screen", [](Shell& s) { s.Touch(); }, "PauseMenu", true},
        {"pause menu",
         [](Shell& s) {
             s.Touch();
             s.gm().Pause();
         },
         "GameUI", false},
        {"game screen after a restart from the pause menu",
         [](Shell& s) {
             s.Touch();
             s.gm().Pause();
             s.gm().RestartLevel();
             s.Step(3);
             s.Touch();
         },
         "PauseMenu", true},
        {"lose screen",
         [](Shell& s) {
             s.Touch();
             s.gm().EndLevel(false);
             s.Step(60);
         },
         "LoseScreen", false},
    };
    for (const auto& c : cases) {
        Shell shell;
        shell.Step();
        c.before(shell);
        const bool flagBefore = shell.gm().isGamePaused;
        shell.gm().TogglePause();
        EXPECT_EQ(shell.Shown(), c.shown) << c.what;
        EXPECT_EQ(shell.world.time.timeScale, c.paused ? 0 : 1) << c.what;
        if (c.paused || std::string(c.shown) == "GameUI") {
            EXPECT_EQ(shell.gm().isGamePaused, c.paused) << c.what;
        } else {
            EXPECT_EQ(shell.gm().isGamePaused, flagBefore) << c.what << ": nothing changes";
        }
    }
}

TEST(GameManager, LoadByIndexPastTheLastSceneFinishes) {
    Shell shell;
    eng::ScopedLogCapture log;
    shell.gm().LoadLevelByIndex(1);
    EXPECT_TRUE(shell.gm().allLevelsFinished);
    EXPECT_TRUE(log.sink.Contains("All levels finished!"));
    shell.gm().LoadLevelByIndex(0);  // "scenes/Main.json" names the Main level
    shell.Step(3);
    EXPECT_EQ(shell.builds, 2);
    EXPECT_EQ(shell.Shown(), "MainMenu");  // no canvas change around this load
}

TEST(GameManager, TheHapticSwitchDrivesItsIconsAndTheImpulses) {
    Shell shell;
    auto& gm = shell.gm();
    for (auto* icon : {&gm.hapticOnMain, &gm.hapticOffMain, &gm.hapticOnPause, &gm.hapticOffPause})
        *icon = shell.world.CreateObject("Icon");
    shell.Step();
    auto& haptics = shell.services.services.haptics;
    haptics.Success();
    EXPECT_TRUE(haptics.TakeImpulses().empty());  // off by default
    gm.ToggleHapticOnOff();
    EXPECT_TRUE(gm.hapticOnMain->activeSelf() && gm.hapticOnPause->activeSelf());
    EXPECT_FALSE(gm.hapticOffMain->activeSelf() || gm.hapticOffPause->activeSelf());
    haptics.Success();
    EXPECT_EQ(haptics.TakeImpulses().size(), 1u);
    gm.ToggleHapticOnOff();
    EXPECT_FALSE(gm.hapticOn);
    EXPECT_FALSE(gm.hapticOnMain->activeSelf() || gm.hapticOnPause->activeSelf());
    EXPECT_TRUE(gm.hapticOffMain->activeSelf() && gm.hapticOffPause->activeSelf());
}
