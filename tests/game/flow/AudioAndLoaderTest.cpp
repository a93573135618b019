/*
 * Checks the sound switch, the loading screen around a scene load and the pulsing start hint, all
 * on the shell built in code. Each test makes its own Shell, whose constructor has already built
 * the scene once. Sounds are judged by what the recording backend logged and screens by the names
 * Shown returns, while time passes only through Step.
 */
#include <gtest/gtest.h>

#include "FlowFixture.h"
#include "game/core/CameraSingleton.h"

using flowtest::Shell;
using Kind = eng::RecordingAudioBackend::Entry::Kind;

TEST(AudioManager, TheSwitchSilencesTheSourceAndDrivesItsIcons) {
    Shell shell;
    auto* am = game::AudioManager::GetInstance();
    for (auto* icon : {&am->soundOnMain, &am->soundOffMain, &am->soundOnPause, &am->soundOffPause})
        *icon = shell.world.CreateObject("Icon");
    am->PlayWinSound();  // no clip set: nothing
    EXPECT_EQ(shell.audio->Count(Kind::Started), 0);
    am->ToggleAudioOnOff();
    EXPECT_FALSE(am->audioOn);
    EXPECT_EQ(am->audioSource->volume, 0);
    EXPECT_TRUE(am->soundOffMain->activeSelf() && am->soundOffPause->activeSelf());
    EXPECT_FALSE(am->soundOnMain->activeSelf() || am->soundOnPause->activeSelf());
    am->PlayLoseSound();  // still started, silently
    ASSERT_EQ(shell.audio->Count(Kind::Started), 1);
    EXPECT_EQ(shell.audio->entries.back().volume, 0);
    am->ToggleAudioOnOff();
    EXPECT_EQ(am->audioSource->volume, 1);
    EXPECT_TRUE(am->soundOnMain->activeSelf() && am->soundOnPause->activeSelf());
    EXPECT_FALSE(am->soundOffMain->activeSelf() || am->soundOffPause->activeSelf());
}

TEST(LevelLoader, ALoadThatEndsInItsFirstFrameShowsTheMenuAtOnce) {
    Shell shell;
    // Leaves the menu first, so the MainMenu expected below has to come from the load and not from
    // the starting state.
    shell.cm().SwitchCanvas(game::CanvasType::GameUI);
    shell.world.sceneLoadFrames = 0;
    game::LevelLoader::GetInstance()->LoadLevel(game::Level::Main, true);
    // One build from the Shell constructor and one from this load, which ended without a single
    // Step.
    EXPECT_EQ(shell.builds, 2);
    EXPECT_EQ(shell.Shown(), "MainMenu");
}

TEST(LevelLoader, TheLoadingScreenStaysUpUntilTheLoadIsDone) {
    Shell shell;
    shell.world.sceneLoadFrames = 3;
    game::LevelLoader::GetInstance()->LoadLevel(game::Level::Main, true);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(shell.Shown(), "LoadingScreen") << frame;
        shell.Step();
    }
    shell.Step();
    EXPECT_EQ(shell.Shown(), "MainMenu");
}

TEST(CameraSingleton, TheTapHintPulsesBetweenOneAndOnePointTwoTimesItsScale) {
    Shell shell;
    eng::GameObject* hint = shell.world.CreateObject("Tap To Start");
    // Starting at 2 shows that the pulse is relative: it runs from 2 to 2.4, where an absolute one
    // would run from 1 to 1.2.
    hint->transform.SetLocalScale({2, 2, 2});
    shell.world.BeginBatch();
    shell.world.CreateObject("Camera")->AddComponent<game::CameraSingleton>()->taptostart = hint;
    shell.world.EndBatch();
    float lo = 100, hi = 0;
    for (int i = 0; i < 80; ++i) {  // 1.6 s: two full cycles
        shell.Step(1, 0.02f);
        float s = hint->transform.localScale().x;
        lo = std::min(lo, s);
        hi = std::max(hi, s);
    }
    EXPECT_NEAR(lo, 2.0f, 0.01f);
    EXPECT_NEAR(hi, 2.4f, 0.01f);
}
