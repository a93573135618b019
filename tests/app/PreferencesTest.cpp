// The sound and haptic switches as a player meets them in the village: set once,
// they hold through a restart and at the next start, icons and all, and they are
// not part of the saved progress that a restart resets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/common/GameApp.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "game/core/PlayerPreferences.h"
#include "game/core/TestSupport.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"

namespace {

namespace fs = std::filesystem;

struct Village {
    stackstead::GameApp app;
    explicit Village(const fs::path& data) {
        stackstead::GameOptions options;
        options.assets = STACKSTEAD_SOURCE_DIR "/assets";
        options.dataDir = data;
        std::string error;
        EXPECT_TRUE(app.Start(options, error)) << error;
        Frames(2);
    }
    ~Village() { app.Quit(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(1.0f / 60);
    }
    // An icon under Screens, shown or not (its screen may be hidden).
    bool Shown(const std::string& path) {
        eng::GameObject* screens = app.world().Find("Screens");
        eng::Transform* icon = screens ? screens->transform.Find(path.c_str()) : nullptr;
        EXPECT_NE(icon, nullptr) << path;
        return icon && icon->gameObject().activeSelf();
    }
    // What the player sees and hears of both switches, on both screens.
    void ExpectSwitches(bool sound, bool haptics, const char* when) {
        SCOPED_TRACE(when);
        for (const char* screen : {"MainMenu", "PauseMenu"}) {
            std::string s = screen;
            EXPECT_EQ(Shown(s + "/SoundButton/SoundOn"), sound);
            EXPECT_EQ(Shown(s + "/SoundButton/SoundOff"), !sound);
            EXPECT_EQ(Shown(s + "/HapticButton/HapticOn"), haptics);
            EXPECT_EQ(Shown(s + "/HapticButton/HapticOff"), !haptics);
        }
        game::AudioManager* am = game::AudioManager::GetInstance();
        ASSERT_NE(am->audioSource.get(), nullptr);
        EXPECT_EQ(am->audioSource->volume, sound ? 1.0f : 0.0f);
        EXPECT_EQ(app.services().haptics.enabled(), haptics);
    }
};

TEST(Preferences, TheSwitchesHoldThroughARestartAndAtTheNextStart) {
    testing_support::TempDir data;
    {
        Village village(data.path());
        village.ExpectSwitches(true, false, "as the scene sets them");
        game::AudioManager::GetInstance()->ToggleAudioOnOff();
        game::GameManager::GetInstance()->ToggleHapticOnOff();
        village.ExpectSwitches(false, true, "toggled");
        // The restart resets the progress and brings a fresh scene with its own icons.
        game::GameManager::GetInstance()->RestartLevel();
        village.Frames(5);
        village.ExpectSwitches(false, true, "after a restart");
    }
    Village again(data.path());
    again.ExpectSwitches(false, true, "at the next start");
    // Back on: stored again, not only the first change.
    game::AudioManager::GetInstance()->ToggleAudioOnOff();
    game::PlayerPreferences stored{game::DataFolder(data.path())};
    EXPECT_EQ(stored.Get(game::PlayerPreferences::kSound), true);
    EXPECT_EQ(stored.Get(game::PlayerPreferences::kHaptics), true);
}

}  // namespace
