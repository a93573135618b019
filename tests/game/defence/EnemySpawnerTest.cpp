#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DefenceFixture.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/economy/BuilderUIGrid.h"

using defencetest::Field;
using defencetest::Wave;

namespace {

// The seconds from the start of the run at which `done` first holds.
template <class F>
float SecondsUntil(Field& f, F done, float limit = 60) {
    const float start = f.world.time.time;
    EXPECT_TRUE(f.RunUntil(done, limit));
    return f.world.time.time - start;
}

}  // namespace

TEST(EnemySpawner, CooldownTicksOncePerSecondAfterTheFirstFiveSeconds) {
    Field f;
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.spawner->SetCurrentCooldown(3);
    std::vector<int> shown;
    f.RunUntil([&] {
        if (shown.empty() || shown.back() != f.spawner->currentCooldown) shown.push_back(f.spawner->currentCooldown);
        return f.spawner->isWaveActive;
    });
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
    // 5 s of start, then 3 ticks of a second: the wave begins at 8 s.
    EXPECT_NEAR(f.world.time.time, 8, 0.05f);

    Field zero;
    zero.spawner->SetCurrentCooldown(0);
    EXPECT_NEAR(SecondsUntil(zero, [&] { return zero.spawner->isWaveActive; }), 5, 0.05f);

    Field fresh;
    fresh.Run(7);
    EXPECT_EQ(fresh.spawner->currentCooldown, 4998);  // a fresh game waits for a tower
    EXPECT_FALSE(fresh.spawner->isWaveActive);
}

TEST(EnemySpawner, AnnouncesTheWaveThenSlowsTimeOverHalfASecond) {
    Field f("[" + Wave(1, 0, 0.5f) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "]");
    f.spawner->SetCurrentCooldown(0);
    eng::GameObject* banner = f.spawner->goEnemyComingUI.get();
    eng::GameObject* mark = f.spawner->exclamation.get();
    f.Run(0.02f);
    f.services.services.haptics.SetEnabled(true);
    f.services.services.haptics.TakeImpulses();
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->isWaveActive; }));
    EXPECT_TRUE(banner->activeSelf() && mark->activeSelf());
    EXPECT_EQ(f.services.services.haptics.TakeImpulses(), (std::vector<game::HapticType>{game::HapticType::Warning}));
    f.Run(0.32f);
    EXPECT_NEAR(banner->transform.localScale().x, 2, 0.05f);  // popped back to its own scale
    EXPECT_EQ(f.spawner->enemies.size(), 0u);                 // nothing spawns while announcing

    f.Run(2.1f);
    EXPECT_FALSE(banner->activeSelf() || mark->activeSelf());
    EXPECT_EQ(banner->transform.localScale().x, 2);
    // The scale eases from 1 to 0.5 over 0.5 s of game time.
    const float start = f.world.time.time;
    EXPECT_TRUE(f.RunUntil([&] { return f.world.time.timeScale <= 0.5f; }, 2));
    EXPECT_NEAR(f.world.time.time - start, 0.5f, 0.03f);
    EXPECT_EQ(f.spawner->enemies.size(), 1u);

    // The last death: confetti for 1.3 s of real time, then back to 1 over 0.5 s.
    f.KillAll();
    const float real = f.world.time.unscaledTime;
    EXPECT_TRUE(f.RunUntil([&] { return f.world.time.timeScale > 0.5f; }, 3));
    EXPECT_NEAR(f.world.time.unscaledTime - real, 1.3f, 0.05f);
    const float back = f.world.time.time;
    EXPECT_TRUE(f.RunUntil([&] { return f.world.time.timeScale == 1; }, 2));
    EXPECT_NEAR(f.world.time.time - back, 0.5f, 0.05f);
}

// Spawns follow `waitBefore` and `spawnRate` in game time, so a wave slowed to
// half speed spaces them twice as far apart in real time.
TEST(EnemySpawner, GroupsSpawnOnGameTime) {
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        std::string twoGroups = R"({"timeScale": )" + std::to_string(scale) + R"(, "enemies": [
            {"enemy": "Grunt", "count": 2, "waitBefore": 1, "spawnRate": 2},
            {"enemy": "Brute", "count": 1, "waitBefore": 3, "spawnRate": 0}]})";
        Field f("[" + twoGroups + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "]");
        ASSERT_TRUE(f.error.empty()) << f.error;
        f.spawner->SetCurrentCooldown(0);
        ASSERT_TRUE(f.RunUntil([&] { return f.spawner->isWaveActive; }));
        f.Run(2.4f);  // the announcement
        const float start = f.world.time.time;
        f.Run(0.02f);
        EXPECT_EQ(f.spawner->currentEnemyCount, 3);  // counted before the first exists
        std::vector<float> at;
        f.RunUntil([&] {
            if (f.spawner->enemies.size() > at.size()) at.push_back(f.world.time.time - start);
            return at.size() == 3;
        });
        // Game seconds after the announcement: 1, then 1 + 2, then 1 + 2 + 2 + 3.
        ASSERT_EQ(at.size(), 3u);
        EXPECT_NEAR(at[0], 1, 0.05f);
        EXPECT_NEAR(at[1], 3, 0.05f);
        EXPECT_NEAR(at[2], 8, 0.05f);
        // Copies start at the spawner, unturned, on its route.
        EXPECT_EQ(f.spawner->enemies[2]->name, "Brute");
        EXPECT_EQ(f.Walker(0)->enemyRoute.get(), f.spawner->enemyRoute.get());
    }
}

TEST(EnemySpawner, AWaveEndsOnlyAtItsLastDeathAndCountsTheKills) {
    Field f("[" + Wave(3, 7) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "]");
    f.spawner->SetCurrentCooldown(0);
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->enemies.size() == 3; }));
    f.Walker(0)->Damage(3);
    f.Walker(0)->Damage(3);
    f.Run(0.1f);
    EXPECT_TRUE(f.spawner->isWaveActive);
    EXPECT_EQ(f.spawner->currentKillCount, 2);
    // A second report of the same death changes nothing.
    f.spawner->RemoveFromEnemies(*f.world.Find("Route"));
    EXPECT_EQ(f.spawner->currentEnemyCount, 1);

    eng::ScopedLogCapture log;
    f.KillAll();
    f.Run(0.02f);
    EXPECT_FALSE(f.spawner->isWaveActive);
    EXPECT_EQ(f.spawner->currentWaveCount, 0);  // not before the result
    // No result panel in this scene: the wave counts as collected after the confetti.
    f.Run(1.4f);
    EXPECT_EQ(f.spawner->currentKillCount, 0);
    EXPECT_EQ(f.spawner->currentWaveCount, 1);
    EXPECT_TRUE(log.sink.Contains("CurrentWave: 1"));
    EXPECT_EQ(f.spawner->CurrentMaxCooldown, 7);
    EXPECT_EQ(game::GameManager::GetInstance()->level, 1);
}

TEST(EnemySpawner, TheEndlessPhaseDrawsAmongTheLastFiveWithTheSeed) {
    // Seven waves, told apart by their cooldowns; a saved count of 7 starts endless.
    std::string list;
    for (int i = 0; i < 7; ++i)
        list += (i ? "," : "") + Wave(1, 0);
    auto draws = [&](uint64_t seed) {
        Field f("[" + list + "]", seed);
        f.spawner->SetCurrentWaveCount(7);
        std::vector<int> played;
        for (int wave = 0; wave < 12; ++wave) {
            EXPECT_TRUE(f.RunUntil([&] { return f.spawner->enemies.size() == 1; }));
            played.push_back(f.spawner->playingWave());
            f.KillAll();
            EXPECT_TRUE(f.RunUntil([&] { return f.spawner->currentWaveCount == 8 + wave; }));
        }
        return played;
    };
    std::vector<int> first = draws(3);
    std::set<int> seen(first.begin(), first.end());
    EXPECT_GE(*seen.begin(), 2);
    EXPECT_LE(*seen.rbegin(), 6);
    EXPECT_GT(seen.size(), 2u);
    EXPECT_EQ(draws(3), first);
}

// The count's setter: the next cooldown comes from the wave just played, within the
// list; a negative count is a fresh game and reports nothing.
TEST(EnemySpawner, TheWaveCountSetsTheNextCooldown) {
    struct Case {
        int count;
        int cooldown;
        int level;  // the game manager's level afterwards (reports a completed level)
    } cases[] = {
        {0, 5000, 0}, {1, 10, 1}, {3, 12, 3}, {5, 14, 5}, {9, 14, 9}, {-1, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Field f;
        f.spawner->SetCurrentWaveCount(c.count);
        EXPECT_EQ(f.spawner->currentWaveCount, std::max(c.count, 0));
        EXPECT_EQ(f.spawner->CurrentMaxCooldown, c.cooldown);
        EXPECT_EQ(f.spawner->currentCooldown, c.cooldown);
        EXPECT_EQ(game::GameManager::GetInstance()->level, c.level);
    }
    Field f;
    f.spawner->SetCurrentCooldown(-10);
    EXPECT_EQ(f.spawner->currentCooldown, 0);
}

// The count is saved: one past the top of an int would wrap, be clamped to 0 and
// start the game again from its first cooldown of 5000 s.
TEST(EnemySpawner, AWaveWonAtTheLargestCountKeepsItAndPlaysOn) {
    std::string list;
    for (int i = 0; i < 5; ++i)
        list += (i ? "," : "") + Wave(1, 0);
    Field f("[" + list + "]", 2);
    f.spawner->SetCurrentWaveCount(INT32_MAX);
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->enemies.size() == 1; }));
    f.KillAll();
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->enemies.size() == 1; }, 30))
        << "the next wave comes, count " << f.spawner->currentWaveCount;
    EXPECT_EQ(f.spawner->currentWaveCount, INT32_MAX);
    EXPECT_EQ(game::GameManager::GetInstance()->level, INT32_MAX);
    // The timer names the wave to come, which cannot be one past the top either.
    const auto* label = f.world.Find("Timer/Wave")->GetComponent<eng::Text>();
    EXPECT_EQ(label->text, "Wave 2147483647");
}

TEST(EnemySpawner, AnEndlessWaveSetsTheCooldownOfTheWaveDrawn) {
    std::string list;
    for (int i = 0; i < 6; ++i)
        list += (i ? "," : "") + Wave(1, 20 + i);
    Field f("[" + list + "]", 5);
    f.spawner->SetCurrentWaveCount(6);
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->enemies.size() == 1; }));
    const int drawn = f.spawner->playingWave();
    f.KillAll();
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->currentWaveCount == 7; }));
    EXPECT_EQ(f.spawner->CurrentMaxCooldown, 20 + drawn);
}

TEST(EnemySpawner, AWaveListTheCycleCannotPlayIsRefusedAtLoad) {
    const std::string none = R"({"enemies": [{"enemy": "Grunt", "count": 0}]})";
    const std::string negative = R"({"enemies": [{"enemy": "Grunt", "count": -1}, {"enemy": "Grunt", "count": 2}]})";
    const std::string noTemplate = R"({"enemies": [{"count": 2}]})";
    const std::string four = Wave(1) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1);
    struct Case {
        std::string waves;
        std::string says;
    } cases[] = {
        {"[" + four + "]", "needs at least 5 waves"},
        {"[" + four + "," + none + "]", "[4].enemies: the wave spawns no enemy"},
        {"[" + four + "," + R"({"enemies": []})" + "]", "[4].enemies: the wave spawns no enemy"},
        {"[" + negative + "," + four + "]", "[0].enemies[0].count"},
        {"[" + four + "," + noTemplate + "]", "[4].enemies[0].enemy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        eng::ScopedLogCapture quiet;
        Field f(c.waves);
        EXPECT_EQ(f.spawner, nullptr);
        EXPECT_NE(f.error.find("Waves.json"), std::string::npos) << f.error;
        EXPECT_NE(f.error.find("waveDatas"), std::string::npos) << f.error;
        EXPECT_NE(f.error.find(c.says), std::string::npos) << f.error;
    }
}

TEST(EnemySpawner, ConstructionPanelsAreHiddenForTheWaveAndComeBackAfterIt) {
    Field f;
    ASSERT_TRUE(f.error.empty()) << f.error;
    auto* panel = f.world.CreateObject("Panel")->AddComponent<game::BuilderUIGrid>();
    f.Run(1);
    panel->Toggle(true);  // resting, as a plot's panel stands while the player is away
    f.Run(0.4f);
    ASSERT_NEAR(panel->transform().localScale().x, 0.6f, 1e-3f);
    f.spawner->SetCurrentCooldown(0);
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->isWaveActive; }));
    f.Run(2.4f + 0.4f);  // the announcement, then the panels' tween
    EXPECT_EQ(panel->transform().localScale().x, 0) << "hidden once the wave is announced";
    ASSERT_TRUE(f.RunUntil([&] { return !f.spawner->enemies.empty(); }));
    EXPECT_EQ(panel->transform().localScale().x, 0) << "and while it is fought";
    f.KillAll();
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->currentWaveCount == 1; }));
    f.Run(0.4f);
    EXPECT_NEAR(panel->transform().localScale().x, 0.6f, 1e-3f) << "back at rest once the wave is over";
}

TEST(EnemySpawner, PauseDuringTheSlowingKeepsTimeStillAndResumeRestoresIt) {
    Field f("[" + Wave(1, 0, 0.5f) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "]");
    game::GameManager* gm = game::GameManager::GetInstance();
    f.spawner->SetCurrentCooldown(0);
    ASSERT_TRUE(f.RunUntil([&] { return f.world.time.timeScale < 0.9f; }));
    gm->Pause();
    const float game = f.world.time.time;
    f.Run(1);
    EXPECT_EQ(f.world.time.timeScale, 0);
    EXPECT_EQ(f.world.time.time, game);
    gm->Resume();
    EXPECT_LT(f.world.time.timeScale, 0.9f);
    EXPECT_GT(f.world.time.timeScale, 0.5f);
    f.Run(1);
    EXPECT_EQ(f.world.time.timeScale, 0.5f);
    gm->Pause();
    f.Run(0.1f);
    gm->Resume();
    EXPECT_EQ(f.world.time.timeScale, 0.5f);  // the wave's slow motion outlives the pause
}

TEST(EnemySpawner, ARestartDuringAWaveStartsTheNewSceneAtFullSpeed) {
    for (float after : {0.2f, 1.0f}) {  // while the scale moves, and once it stands slowed
        SCOPED_TRACE(after);
        Field f("[" + Wave(1, 0, 0.5f) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "," + Wave(1) + "]");
        f.spawner->SetCurrentCooldown(0);
        ASSERT_TRUE(f.RunUntil([&] { return f.world.time.timeScale < 1; }));
        f.Run(after);
        game::GameManager::GetInstance()->RestartLevel();
        f.Run(0.5f);
        f.spawner = f.world.FindObjectOfType<game::EnemySpawner>();
        EXPECT_EQ(f.world.time.timeScale, 1);
        EXPECT_EQ(f.world.FindObjectsOfType<game::EnemySpawner>().size(), 1u);
        EXPECT_FALSE(f.spawner->isWaveActive);
    }
}
