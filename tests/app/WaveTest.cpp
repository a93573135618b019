// The wave playtest on the real village: the first wave is announced, slows time
// to its own scale, walks its enemies out and, once they are killed, ends with the
// next cooldown taken from that wave.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonText.h"
#include "game/core/TestSupport.h"
#include "game/defence/EnemySpawner.h"

TEST(Wave, ThePlaytestWinsTheFirstWaveAndStartsTheNextCooldown) {
    testing_support::TempDir data;
    stackstead::GameApp app;
    eng::ScopedLogCapture log;
    stackstead::GameOptions options;
    options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
    options.dataDir = data.path();
    std::string error;
    ASSERT_TRUE(app.Start(options, error)) << error;
    std::ifstream script(STACKSTEAD_SOURCE_DIR "/assets/input/wave.console");
    ASSERT_TRUE(script);
    std::ostringstream answers;
    {
        stackstead::Console console(app, 1.0f / 60);
        ASSERT_EQ(console.Run(script, answers), 0) << answers.str();
    }
    const game::EnemySpawner* spawner = app.world().FindObjectOfType<game::EnemySpawner>();
    ASSERT_TRUE(spawner);
    ASSERT_FALSE(spawner->waveDatas.empty());
    const game::WaveData& first = spawner->waveDatas[0];

    std::vector<eng::Json> values, scales, found;
    std::istringstream lines(answers.str());
    for (std::string line; std::getline(lines, line);) {
        eng::Json j;
        ASSERT_TRUE(eng::ParseJsonText(line, j, error)) << error;
        if (j.contains("value")) values.push_back(j["value"]);
        if (j.contains("timeScale")) scales.push_back(j["timeScale"]);
        if (j.contains("objects")) found.push_back(j["objects"]);
    }
    int enemies = 0;
    for (const game::EnemyData& group : first.enemies)
        enemies += group.count;
    // Announced; counted whole; counted down by the kills; won; the count and the
    // cooldown after the wave.
    const std::vector<eng::Json> expected{3, true, enemies, 1, 0, false, 1, first.waitAfter};
    EXPECT_EQ(values, expected) << answers.str();
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_NEAR(scales[0].get<float>(), first.timeScale, 1e-4f);
    EXPECT_EQ(scales[1].get<float>(), 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0][0]["activeSelf"].get<bool>());  // the banner
    EXPECT_EQ(found[1].size(), static_cast<size_t>(enemies));
}
