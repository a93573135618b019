// Treasure chests: when and where they are placed, their payout and their end.

#include <gtest/gtest.h>

#include <set>

#include "TradeFixture.h"
#include "engine/render/Camera.h"
#include "game/economy/Chest.h"

namespace {

using tradetest::Trade;

// Returns null when the point is empty, so callers find an occupied point first.
game::Chest* ChestOn(Trade& t, size_t point) {
    eng::GameObject* go = t.spawner->ChestAt(point);
    return go ? go->GetComponent<game::Chest>() : nullptr;
}

// Counts occupied points by asking the spawner for each, so a chest that has gone drops out by
// itself.
int Chests(const Trade& t) {
    int n = 0;
    for (size_t i = 0; i < t.spawner->spawnpoints.size(); ++i)
        n += t.spawner->ChestAt(i) ? 1 : 0;
    return n;
}

TEST(Chest, TheFirstComesAfterTwoMinutesThenOneEveryHalfMinute) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.Run(119);
    EXPECT_EQ(Chests(t), 0);
    // 120.05 s in total. The later runs reach 140.25 s, past the first chest's 20 s, and 150.25 s,
    // past the second spawn at 150 s.
    t.Run(1.05f);
    ASSERT_EQ(Chests(t), 1);
    t.Run(20.2f);
    EXPECT_EQ(Chests(t), 0) << "untouched, it is gone 20 s after it appeared";
    t.Run(10);
    EXPECT_EQ(Chests(t), 1) << "the next comes 30 s after the first";
}

TEST(Chest, NoTwoChestsShareAPointAndAFullSetPlacesNone) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    std::set<size_t> taken;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(t.spawner->SpawnChest(), nullptr);
        // The set gathers occupied points over the rounds. A chest placed on a used point would
        // add nothing, and the size would fall behind i + 1. The scene has three spawn points.
        for (size_t p = 0; p < 3; ++p)
            if (t.spawner->ChestAt(p)) taken.insert(p);
        EXPECT_EQ(taken.size(), static_cast<size_t>(i + 1));
    }
    EXPECT_EQ(t.spawner->SpawnChest(), nullptr) << "every point holds a chest";
    for (size_t p = 0; p < 3; ++p)
        EXPECT_EQ(t.spawner->ChestAt(p)->transform.position(), t.spawner->spawnpoints[p]->transform.position());

    t.Run(20.1f);
    EXPECT_EQ(Chests(t), 0) << "unopened chests are gone after 20 s";
    EXPECT_NE(t.spawner->SpawnChest(), nullptr) << "their points are free again";
}

TEST(Chest, ATouchPaysEachCoinAsItsIconArrivesAndOnlyOnce) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.spawner->SpawnChest();
    size_t point = 0;
    // Which point was chosen is not known in advance, so the one occupied point is searched for.
    while (!t.spawner->ChestAt(point))
        ++point;
    game::Chest* chest = ChestOn(t, point);
    t.Run(0.5f);

    chest->OnTriggerEnter(*t.stranger);
    EXPECT_FALSE(chest->used);
    chest->OnTriggerEnter(*t.player);
    const int paid = chest->paid();
    // The payout varies between chests, so the test checks its range and then uses the actual
    // amount.
    EXPECT_GE(paid, 15);
    EXPECT_LE(paid, 29);
    const auto icons = t.Icons();
    ASSERT_EQ(static_cast<int>(icons.size()), paid);
    // The icons live in screen space, so the chest's world position is projected before the
    // distances are compared. They scatter up to 100 to each side of it.
    const eng::Vec3 screen = eng::Camera::main(t.world)->WorldToScreenPoint(chest->transform().position());
    for (eng::GameObject* icon : icons) {
        const eng::Vec3 at = icon->transform.position();
        EXPECT_LE(std::abs(at.x - screen.x), 100.001f);
        EXPECT_LE(std::abs(at.y - screen.y), 100.001f);
    }
    chest->OnTriggerEnter(*t.player);
    EXPECT_EQ(t.Icons().size(), icons.size()) << "an opened chest pays nothing more";

    t.Run(0.6f);
    EXPECT_EQ(t.inventory->CoinCount(), 0) << "no icon has reached the counter yet";
    // 1.3 s after the touch, when the last icon has arrived; the 0.8 s further on pass the 2 s
    // mark.
    t.Run(0.7f);
    EXPECT_EQ(t.inventory->CoinCount(), paid);
    EXPECT_TRUE(t.Icons().empty()) << "every icon went back to the pool";
    t.Run(0.8f);
    EXPECT_EQ(t.spawner->ChestAt(point), nullptr) << "gone 2 s after opening";
}

TEST(Chest, OneOpenedJustBeforeItsEndVanishesOnTimeAndStillPays) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.spawner->SpawnChest();
    size_t point = 0;
    while (!t.spawner->ChestAt(point))
        ++point;
    game::Chest* chest = ChestOn(t, point);
    t.Run(19);
    chest->OnTriggerEnter(*t.player);
    const int paid = chest->paid();
    // 20.1 s of life but only 1.1 s after opening, so the original end wins over the 2 s that
    // opening allows. The coins still arrive after the chest has gone.
    t.Run(1.1f);
    EXPECT_EQ(t.spawner->ChestAt(point), nullptr);
    t.Run(0.5f);
    EXPECT_EQ(t.inventory->CoinCount(), paid);
}

}  // namespace
