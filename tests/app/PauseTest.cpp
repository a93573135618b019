// The pause menu of the real village: its Restart asks before it wipes the
// village, with the safe choice on top and the larger, and the pause key does
// what the screen shows, also in the village a restart from the pause menu made.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonText.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TestSupport.h"
#include "game/flow/ConfirmDialog.h"
#include "game/flow/GameManager.h"

namespace {

struct Session {
    testing_support::TempDir data;
    eng::ScopedLogCapture quiet;
    stackstead::GameApp app;
    bool started = false;
    Session() {
        stackstead::GameOptions options;
        options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
        options.dataDir = data.path();
        std::string error;
        started = app.Start(options, error);
        EXPECT_TRUE(started) << error;
    }
    eng::Rect ScreenRect(const std::string& path) {
        eng::GameObject* go = app.world().Find(path);
        EXPECT_TRUE(go) << path;
        auto* rect = go ? go->GetComponent<eng::RectTransform>() : nullptr;
        return rect ? rect->screenRect() : eng::Rect{};
    }
};

const std::string kCard = "Screens/PauseMenu/Restart Confirm/Card/";

}  // namespace

TEST(Pause, RestartAsksFirstAndThePauseKeyFollowsTheScreen) {
    Session s;
    ASSERT_TRUE(s.started);
    std::ifstream in(STACKSTEAD_SOURCE_DIR "/assets/input/pause.console");
    ASSERT_TRUE(in);
    std::ostringstream answers;
    {
        stackstead::Console console(s.app, 1.0f / 60);
        ASSERT_EQ(console.Run(in, answers), 0) << answers.str();
    }
    std::vector<eng::Json> values, shown;
    std::vector<int> restarts;  // "Restarting" lines per log answer
    std::istringstream lines(answers.str());
    for (std::string line; std::getline(lines, line);) {
        eng::Json j;
        std::string error;
        ASSERT_TRUE(eng::ParseJsonText(line, j, error)) << error;
        if (j.contains("value")) values.push_back(j["value"]);
        if (j.contains("activeSelf")) shown.push_back(j["activeSelf"]);
        if (j.contains("lines")) {
            int n = 0;
            for (const eng::Json& l : j["lines"])
                n += l["text"] == "Restarting";
            restarts.push_back(n);
        }
    }
    // The menu; the question, kept from; still paused; then after the key, the
    // menu without the question; the game screen after the key again.
    EXPECT_EQ(shown, (std::vector<eng::Json>{true, true, false, true, true, false, true}));
    EXPECT_EQ(restarts, (std::vector<int>{0, 1})) << "only the agreeing answer restarts";
    // The wood set, gone with the village; paused by the key, resumed by it.
    EXPECT_EQ(values, (std::vector<eng::Json>{7, 0, true, false}));
}

TEST(Pause, TheSafeChoiceComesFirstAndLargerAndTheDestructiveOneIsRed) {
    Session s;
    ASSERT_TRUE(s.started);
    // Asked as a player asks it, then laid out for the screen.
    game::GameManager::GetInstance()->Pause();
    eng::GameObject* restart = s.app.world().Find("Screens/PauseMenu/RestartButton");
    ASSERT_TRUE(restart);
    auto* ask = restart->GetComponent<game::ConfirmDialog>();
    ASSERT_TRUE(ask) << "Restart asks first";
    ask->Open();
    s.app.Frame(1.0f / 60);
    const eng::Rect keep = s.ScreenRect(kCard + "Keep Playing"), over = s.ScreenRect(kCard + "Start Over");
    EXPECT_GT(keep.y, over.y + over.height) << "the safe choice above, not touching";
    EXPECT_GT(keep.width * keep.height, 1.5f * over.width * over.height);
    for (const std::string& path : {kCard + "Start Over", std::string("Screens/PauseMenu/RestartButton")}) {
        eng::GameObject* go = s.app.world().Find(path);
        ASSERT_TRUE(go && go->GetComponent<eng::Image>()) << path;
        const eng::Color c = go->GetComponent<eng::Image>()->color;
        EXPECT_GT(c.r, 2 * c.g) << path << " is red";
        EXPECT_GT(c.r, 2 * c.b) << path << " is red";
    }
}
