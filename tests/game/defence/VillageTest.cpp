// The village entrance on a small field: a trigger tagged "Village/Entrance" across
// the route at z = 12 with three attack points beside it.

#include <gtest/gtest.h>

#include <string>

#include "DefendFixture.h"
#include "engine/core/Log.h"
#include "game/defence/AttackArea.h"
#include "game/defence/AttackPoint.h"
#include "game/defence/PathFollow.h"
#include "game/flow/GameManager.h"

using defendtest::Field;

namespace {

const std::string kEntrance = R"({"name": "Entrance", "tag": "Village/Entrance", "position": [0, 4.55, 12],
   "components": [{"class": "BoxCollider", "isTrigger": true, "size": [6, 4, 1]},
                  {"class": "AttackArea", "attackPoints": [
                    {"path": "Points/P1", "component": "AttackPoint"}, {"path": "Points/P2", "component": "AttackPoint"},
                    {"path": "Points/P3", "component": "AttackPoint"}]}]},
  {"name": "Points", "children": [
    {"name": "P1", "position": [-4, 0, 13], "components": [{"class": "AttackPoint"}]},
    {"name": "P2", "position": [4, 0, 13], "components": [{"class": "AttackPoint"}]},
    {"name": "P3", "position": [0, 0, 15], "components": [{"class": "AttackPoint"}]}]})";

// `count` swords half a second apart at the wave's `scale`, then four more waves.
std::string Waves(int count, float scale) {
    std::string list = defencetest::Wave(count, 10, scale, 0, 0.5f);
    for (int i = 0; i < 4; ++i)
        list += ", " + defencetest::Wave(1, 10);
    return "[" + list + "]";
}

}  // namespace

TEST(AttackArea, TheFirstEnemyInLosesTheLevelThreeRealSecondsLaterWhateverHappensMeanwhile) {
    // At the wave's slow motion, and with the arriving enemy killed at once: the
    // defeat still comes 3 s of real time after the arrival, once.
    eng::ScopedLogCapture log;
    Field f(defendtest::Scene(Waves(3, 0.5f), kEntrance));
    ASSERT_TRUE(f.error.empty()) << f.error;
    auto* area = f.Find("Entrance")->GetComponent<game::AttackArea>();
    ASSERT_TRUE(f.ReachFight());
    f.services.services.eventLog.TakeEvents();
    ASSERT_TRUE(f.RunUntil([&] { return area->isEnemyInside; }, 30));
    const float arrived = f.world.time.unscaledTime;
    EXPECT_EQ(f.world.time.timeScale, 0.5f);
    f.Hit(0)->GetComponent<game::PathFollow>()->Damage(3);
    ASSERT_TRUE(f.RunUntil([&] { return log.sink.Contains("FAILED!"); }, 5));
    EXPECT_NEAR(f.world.time.unscaledTime - arrived, 3, 0.03f);
    std::vector<std::string> reports;
    for (const auto& e : f.services.services.eventLog.TakeEvents())
        reports.push_back(e.value("event", "") + "/" + e.value("name", ""));
    EXPECT_EQ(reports, (std::vector<std::string>{"LevelFail/", "Progression/LevelFail", "Progression/LevelRestart"}));
    f.RunUntil([&] { return f.spawner->enemies.empty(); }, 30);
    f.Run(4);
    EXPECT_EQ(log.sink.Count("FAILED!"), 1) << "later arrivals change nothing";
}

TEST(AttackArea, ArrivingEnemiesTakeThePointsInListOrderAndAttackThere) {
    Field f(defendtest::Scene(Waves(4, 1), kEntrance));
    ASSERT_TRUE(f.error.empty()) << f.error;
    ASSERT_TRUE(f.ReachFight());
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->enemies.size() == 4; }, 10));
    f.Run(8);  // all four have arrived and walked 0.3 to 0.5 s
    const char* points[] = {"Points/P1", "Points/P2", "Points/P3"};
    for (size_t i = 0; i < 3; ++i) {
        auto* walker = f.Hit(i)->GetComponent<game::PathFollow>();
        const eng::Vec3 at = walker->mainBody->transform.position();
        const eng::Vec3 point = f.Find(points[i])->transform.position();
        EXPECT_FALSE(walker->onPath);
        EXPECT_NEAR(at.x, point.x, 1e-3f) << i;
        EXPECT_NEAR(at.z, point.z, 1e-3f) << i;
        EXPECT_NEAR(at.y, 4.55f, 1e-3f) << "keeps its own height";
        EXPECT_TRUE(f.Find(points[i])->GetComponent<game::AttackPoint>()->isTaken);
    }
    // The fourth found every point taken and attacks where it met the entrance.
    auto* fourth = f.Hit(3)->GetComponent<game::PathFollow>();
    EXPECT_FALSE(fourth->onPath);
    EXPECT_NEAR(fourth->mainBody->transform.position().z, 11.5f, 0.6f);
    EXPECT_EQ(f.Find("Entrance")->GetComponent<game::AttackArea>()->GetNextPoint(), nullptr);
}
