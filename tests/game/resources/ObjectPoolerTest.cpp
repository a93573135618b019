#include <gtest/gtest.h>

#include "ResourceFixture.h"

using resourcetest::Shell;

TEST(ObjectPooler, HandsOutInStrictRotationAndSkipsWhatAUserDestroyed) {
    Shell f;
    ASSERT_TRUE(f.ok()) << f.error;
    auto& pool = f.pool();
    ASSERT_EQ(pool.LiveCount(1), 4);
    std::vector<eng::GameObject*> got;
    for (int i = 0; i < 5; ++i)
        got.push_back(pool.SpawnFromPool(1, {float(i), 0, 0}, eng::Quat::Identity(), pool));
    // The fifth request takes the first copy again, in use or not, and moves it.
    EXPECT_EQ(got[4], got[0]);
    EXPECT_EQ(got[4]->transform.position(), eng::Vec3(4, 0, 0));
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(got[i], got[0]);
    EXPECT_TRUE(got[1]->activeSelf());

    // got[1] is next in line; destroyed, it yields nothing once and is gone for good.
    f.world.Destroy(got[1]);
    f.Step();
    EXPECT_EQ(pool.SpawnFromPool(1, {}, eng::Quat::Identity(), pool), nullptr);
    EXPECT_EQ(pool.LiveCount(1), 3);
    EXPECT_EQ(pool.SpawnFromPool(1, {}, eng::Quat::Identity(), pool), got[2]);
    EXPECT_EQ(pool.SpawnFromPool(1, {}, eng::Quat::Identity(), pool), got[3]);
    EXPECT_EQ(pool.SpawnFromPool(1, {}, eng::Quat::Identity(), pool), got[0]);
}

TEST(ObjectPooler, AnUnknownIndexWarnsOnceNamingTheCallerAndGivesNothing) {
    Shell f;
    ASSERT_TRUE(f.ok()) << f.error;
    eng::ScopedLogCapture log;
    // A user asks on every shot or pickup: the scene's gap is one line, not one per call.
    const auto& inventory = *f.world.Find("Player")->GetComponent<game::Inventory>();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.pool().SpawnFromPool(7, {}, eng::Quat::Identity(), inventory), nullptr);
    EXPECT_EQ(log.sink.Count("Pool with index 7 doesn't exist."), 1);
    EXPECT_EQ(log.sink.Count(R"(Pool with index 7 doesn't exist. (asked by Inventory on "Player"; warned once))"), 1);
    // A listed pool is found quietly.
    EXPECT_NE(f.pool().SpawnFromPool(1, {}, eng::Quat::Identity(), inventory), nullptr);
    EXPECT_EQ(log.sink.lines.size(), 1u);
}

TEST(ObjectPooler, AReturnedCopyIsBackUnderThePoolInactive) {
    Shell f;
    ASSERT_TRUE(f.ok()) << f.error;
    auto& pool = f.pool();
    eng::GameObject* canvas = f.world.Find("Canvas");
    eng::GameObject* copy = pool.SpawnFromPool(1, {}, eng::Quat::Identity(), pool);
    copy->transform.SetParent(&canvas->transform, true);
    pool.Return(*copy);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(copy->transform.parent(), &pool.transform());

    // Something that is not a copy is only deactivated.
    pool.Return(*canvas);
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(canvas->transform.parent(), nullptr);
}
