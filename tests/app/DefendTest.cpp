// The defence playtests on the real village: one builds the first tower, which
// shoots the first wave down, and collects the reward; the other calls a wave
// with no tower and loses the village, then restarts. And a saved village whose
// tower the load rebuilds.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/JsonText.h"
#include "game/core/TestSupport.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/Tower.h"
#include "game/persistence/GameData.h"

namespace {

struct Played {
    std::vector<eng::Json> values, objects, scales;
    std::vector<std::string> log;
    const game::WaveData* first = nullptr;
};

void Play(const char* script, Played& out) {
    game::Tower::firstTower = true;  // as in a program of its own
    testing_support::TempDir data;
    stackstead::GameApp app;
    eng::ScopedLogCapture quiet;
    stackstead::GameOptions options;
    options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
    options.dataDir = data.path();
    std::string error;
    ASSERT_TRUE(app.Start(options, error)) << error;
    std::ifstream in(std::string(STACKSTEAD_SOURCE_DIR "/assets/input/") + script);
    ASSERT_TRUE(in) << script;
    std::ostringstream answers;
    {
        stackstead::Console console(app, 1.0f / 60);
        ASSERT_EQ(console.Run(in, answers), 0) << answers.str();
    }
    std::istringstream lines(answers.str());
    for (std::string line; std::getline(lines, line);) {
        eng::Json j;
        ASSERT_TRUE(eng::ParseJsonText(line, j, error)) << error;
        if (j.contains("value")) out.values.push_back(j["value"]);
        if (j.contains("activeSelf")) out.objects.push_back(j["activeSelf"]);
        if (j.contains("localScale")) out.scales.push_back(j["localScale"][0]);
        if (j.contains("lines"))
            for (const eng::Json& l : j["lines"])
                out.log.push_back(l["text"].get<std::string>());
    }
    static game::WaveData first;
    if (auto* spawner = app.world().FindObjectOfType<game::EnemySpawner>(); spawner && !spawner->waveDatas.empty()) {
        first = spawner->waveDatas[0];
        out.first = &first;
    }
}

}  // namespace

TEST(Defend, TheFirstTowerShootsTheFirstWaveDownAndTheRewardIsCollected) {
    Played p;
    ASSERT_NO_FATAL_FAILURE(Play("defend.console", p));
    ASSERT_TRUE(p.first);
    const int coins = p.first->coinReward, gems = p.first->gemReward;
    int enemies = 0;
    for (const game::EnemyData& group : p.first->enemies)
        enemies += group.count;
    ASSERT_EQ(p.values.size(), 16u) << "answers with a value";
    // Four seconds into the wave the tower aims at an enemy in its range, by the
    // object its arrows are sent at: the hit collider's, under the enemy's model.
    const eng::Json target = p.values[5];
    p.values.erase(p.values.begin() + 5);
    ASSERT_TRUE(target.is_string()) << target.dump();
    EXPECT_TRUE(target.get<std::string>().ends_with("/Model/Hitbox")) << target.dump();
    // Coins and gems at the start; the tower built, the wave called; fought, won,
    // nobody at the gate; the panel's numbers; the count, the pay, the cooldown.
    const std::vector<eng::Json> expected{0,
                                          5,
                                          1,
                                          0,
                                          true,
                                          0,
                                          false,
                                          std::to_string(enemies),
                                          std::to_string(coins),
                                          std::to_string(gems),
                                          1,
                                          coins,
                                          5 + gems,
                                          p.first->waitAfter};
    EXPECT_EQ(std::vector<eng::Json>(p.values.begin(), p.values.begin() + 14), expected);
    const int left = p.values[14].get<int>();
    EXPECT_LT(left, p.first->waitAfter) << "counting down";
    EXPECT_GT(left, p.first->waitAfter - 8);
    EXPECT_EQ(p.objects, (std::vector<eng::Json>{false, true})) << "the panel put away, the ring shown";
    EXPECT_EQ(p.scales, (std::vector<eng::Json>{0.0, 0.6})) << "the construction panel hidden for the wave only";
}

TEST(Defend, WithNoTowerTheVillageFallsAndTheLoseScreenRestartsIt) {
    Played p;
    ASSERT_NO_FATAL_FAILURE(Play("lose.console", p));
    // The cooldown set, the wave, the first arrival, then after the restart a fresh
    // village: its first tower, the wave it calls, shot down and counted, then the
    // second level's wood and stone set in, 12 coins carried, 10 delivered, level 2.
    EXPECT_EQ(p.values, (std::vector<eng::Json>{0, true, true, 0, false, 1, true, 0, 1, 15, 10, 12, 2, 2}));
    // The lose screen not yet, then 3 s of real time on; the banner up, then gone.
    EXPECT_EQ(p.objects, (std::vector<eng::Json>{false, true, true, false}));
    EXPECT_EQ(std::count(p.log.begin(), p.log.end(), "FAILED!"), 1);
}

// The save applies the property levels first, which enables the built tower (the
// first of the run, so it zeroes the cooldown), and the wave count after it,
// which sets the cooldown the record calls for.
TEST(Defend, ATowerRestoredByTheSaveLeavesTheCooldownTheRecordGives) {
    const struct {
        int waves, cooldown;
    } cases[] = {{0, 5}, {2, -1}};  // -1: the waitAfter of the wave before the count
    for (const auto& c : cases) {
        game::Tower::firstTower = true;
        testing_support::TempDir data;
        game::GameData record = game::GameData::Default();
        record.propertySaveData.Set(0, 1);
        record.waveSaveData.waveCount = c.waves;
        record.playerStatsSaveData.onboardingComplete = true;
        testing_support::WriteText(data.path() / "save.json", eng::Json{{"GameData", record.ToJson()}}.dump());
        eng::ScopedLogCapture quiet;
        stackstead::GameApp app;
        stackstead::GameOptions options;
        options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
        options.dataDir = data.path();
        std::string error;
        ASSERT_TRUE(app.Start(options, error)) << error;
        app.Frame(1.0f / 60);
        eng::GameObject* area = app.world().FindWithTag("Enemy/Area");
        ASSERT_TRUE(area);
        const auto* spawner = area->GetComponent<game::EnemySpawner>();
        ASSERT_TRUE(app.world().Find("Village/Property 0/Level 1")) << "the tower stands";
        EXPECT_FALSE(game::Tower::firstTower);
        const int expected =
            c.cooldown >= 0 ? c.cooldown : spawner->waveDatas[static_cast<size_t>(c.waves - 1)].waitAfter;
        EXPECT_EQ(spawner->currentCooldown, expected) << c.waves << " waves won";
    }
    game::Tower::firstTower = true;
}
