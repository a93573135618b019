// The blacksmith: each upgrade with its price table and its effect, refusals, the
// saturated last level, and the rows' labels.

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "TradeFixture.h"
#include "game/core/Tool.h"
#include "game/player/Weapon.h"

namespace {

using tradetest::Trade;

// Adding a row's name gives the path of its button; "/Price" and "/Gains" below that are its
// labels.
const std::string kPanel = "Canvas/Blacksmith Panel/";

// One upgrade as data. `name` is also the row's object name under the panel, so it must match the
// scene. The entries are functions because a new Trade is built for each row; the reference `tool`
// returns lives no longer than that Trade.
struct Row {
    const char* name;
    std::function<game::Tool&(Trade&)> tool;
    std::function<void(game::BlacksmithUIGrid&)> press;
    // What level 1 brings, read once it is bought.
    std::function<void(Trade&)> effect;
};

const Row kRows[] = {
    {"Pickaxe", [](Trade& t) -> game::Tool& { return *t.pickaxe; }, [](auto& g) { g.UpgradePicaxe(); },
     [](Trade& t) {
         // The same 12 that the row announces as POWER before level 1 is bought.
         EXPECT_EQ(t.world.Find("Player/Pickaxe")->GetComponent<game::Weapon>()->damage, 12);
         EXPECT_FLOAT_EQ(t.world.Find("Player/Animator")->GetComponent<eng::Animator>()->GetFloat("choppingSpeed"),
                         1.5f);
     }},
    {"Axe", [](Trade& t) -> game::Tool& { return *t.axe; }, [](auto& g) { g.UpgradeAxe(); },
     [](Trade& t) {
         EXPECT_EQ(t.world.Find("Player/Axe")->GetComponent<game::Weapon>()->damage, 2);
         // Both tools set the one animator parameter "choppingSpeed", with different values: 1.25
         // here and 1.5 for the pickaxe.
         EXPECT_FLOAT_EQ(t.world.Find("Player/Animator")->GetComponent<eng::Animator>()->GetFloat("choppingSpeed"),
                         1.25f);
     }},
    {"Stack", [](Trade& t) -> game::Tool& { return *t.stack; }, [](auto& g) { g.UpgradeStack(); },
     [](Trade& t) { EXPECT_EQ(t.stack->stackDatas.size(), 30u); }},
};

TEST(Blacksmith, EachUpgradePaysItsPriceAndBringsItsLevel) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Trade t;
        ASSERT_TRUE(t.ok()) << t.error;
        game::Tool& tool = row.tool(t);
        // Read before the purchase, because NextPrice moves on with the level.
        const int32_t price = tool.NextPrice();
        t.inventory->SetCoinCount(price - 1);
        t.blacksmith->OnTriggerEnter(*t.player);
        EXPECT_EQ(t.Label(kPanel + row.name + "/Price"), std::to_string(price));
        EXPECT_FALSE(t.Enabled(kPanel + row.name)) << "one coin short";
        // Calls the upgrade directly although the button is disabled, so the refusal has to come
        // from the forge itself.
        row.press(*t.forge);
        EXPECT_EQ(tool.level, 0);
        EXPECT_EQ(t.inventory->CoinCount(), price - 1);

        t.inventory->SetCoinCount(price);
        EXPECT_FALSE(t.Enabled(kPanel + row.name)) << "coins gained while open wait for the next refresh";
        // Setting the coins does not refresh an open panel, so the player leaves and enters again
        // to have the rows compared with the new count.
        t.blacksmith->OnTriggerExit(*t.player);
        t.Run(0.5f);
        t.blacksmith->OnTriggerEnter(*t.player);
        EXPECT_TRUE(t.Enabled(kPanel + row.name));
        row.press(*t.forge);
        EXPECT_EQ(tool.level, 1);
        EXPECT_EQ(t.inventory->CoinCount(), 0);
        EXPECT_EQ(t.Label(kPanel + row.name + "/Price"), std::to_string(tool.NextPrice())) << "the new price";
        // Each level costs three times the one before; the pickaxe goes from 30 to 90.
        EXPECT_EQ(tool.NextPrice(), 3 * price);
        EXPECT_FALSE(t.Enabled(kPanel + row.name));
        row.effect(t);
    }
}

TEST(Blacksmith, RowsShowTheNextLevelAndItsOwnEntries) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.blacksmith->OnTriggerEnter(*t.player);
    EXPECT_EQ(t.Label(kPanel + "Pickaxe/Gains"), "LEVEL 1\n+ 12  POWER\n+ 2 SPEED");
    EXPECT_EQ(t.Label(kPanel + "Stack/Gains"), "LEVEL 1\n+ 10  CAPACITY");
    // Exactly the pickaxe's first price. The label afterwards shows that buying refreshes the row
    // without a new visit.
    t.inventory->SetCoinCount(30);
    t.forge->UpgradePicaxe();
    EXPECT_EQ(t.Label(kPanel + "Pickaxe/Gains"), "LEVEL 2\n+ 14  POWER\n+ 2 SPEED");
}

TEST(Blacksmith, TheStackIsSoldUpToItsLargestLayoutAndNoFurther) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    // Starts one level below the largest layout without paying for the levels under it.
    t.stack->SetLevel(3);
    t.inventory->SetCoinCount(t.stack->NextPrice());
    t.blacksmith->OnTriggerEnter(*t.player);
    ASSERT_TRUE(t.Enabled(kPanel + "Stack"));
    t.forge->UpgradeStack();
    EXPECT_EQ(t.stack->level, 4);
    // Level 1 gives 30 slots and each further level 10 more: 30 + 3 × 10 = 60.
    EXPECT_EQ(t.stack->stackDatas.size(), 60u);

    // A level past it would add no slot: it is not for sale, whatever the coins.
    const int32_t rich = std::numeric_limits<int32_t>::max();
    // With the most coins an int can hold, a shortage cannot be the reason for the refusal.
    t.inventory->SetCoinCount(rich);
    t.blacksmith->OnTriggerExit(*t.player);
    t.Run(0.5f);
    t.blacksmith->OnTriggerEnter(*t.player);
    EXPECT_EQ(t.Label(kPanel + "Stack/Gains"), "LEVEL 5\n" + game::BlacksmithUIGrid::kMaxCapacityText);
    EXPECT_EQ(t.Label(kPanel + "Stack/Price"), game::BlacksmithUIGrid::kMaxText);
    EXPECT_FALSE(t.Enabled(kPanel + "Stack"));
    t.forge->UpgradeStack();
    EXPECT_EQ(t.stack->level, 4);
    EXPECT_EQ(t.inventory->CoinCount(), rich) << "no coins taken";

    // A saved game that bought levels past it before keeps them and its 60 slots.
    t.stack->SetLevel(6);
    // The panel is still open, so a direct refresh is enough to show the new level.
    t.forge->RefreshUI();
    EXPECT_EQ(t.stack->stackDatas.size(), 60u);
    EXPECT_EQ(t.Label(kPanel + "Stack/Price"), game::BlacksmithUIGrid::kMaxText);
    EXPECT_FALSE(t.Enabled(kPanel + "Stack"));
}

TEST(Blacksmith, ALevelAtTheSaturatedPriceShowsMaxedAndCannotBeBought) {
    const int32_t top = std::numeric_limits<int32_t>::max();
    // The price of the next level is entry level + 1, and past the end of the table the last entry
    // is tripled for each missing one. In the third case level 19 needs entry 20: 60 × 3^18, about
    // 2.3 × 10^10, far over the 2147483647 limit.
    const struct {
        std::vector<int32_t> prices;
        int32_t level;
    } cases[] = {
        {{0, top}, 0},         // authored at the top
        {{0, 1000000000}, 1},  // grown past it: 3 × 10^9 saturates
        {{0, 20, 60}, 19},     // ×3 from 60 passes the top by level 19
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Trade t;
        ASSERT_TRUE(t.ok()) << t.error;
        // Prices and level are written straight into the fields to reach states that would take
        // many purchases.
        t.axe->prices = c.prices;
        t.axe->level = c.level;
        ASSERT_TRUE(t.axe->IsLastLevel());
        // Equal to the saturated price, so the coins would cover it; the refusal must come from
        // the last-level check.
        t.inventory->SetCoinCount(top);
        t.blacksmith->OnTriggerEnter(*t.player);
        EXPECT_EQ(t.Label(kPanel + "Axe/Price"), game::BlacksmithUIGrid::kMaxText);
        EXPECT_FALSE(t.Enabled(kPanel + "Axe"));
        t.forge->UpgradeAxe();
        EXPECT_EQ(t.axe->level, c.level);
        EXPECT_EQ(t.inventory->CoinCount(), top) << "no coins taken";
    }
}

TEST(Blacksmith, AFreshGameVisitingTheForgeFirstPointsAtTheAxeAndTopsUpThePickaxePrice) {
    Trade t(false);
    ASSERT_TRUE(t.ok()) << t.error;
    // Below the pickaxe's price of 30, so the top-up shows as a rise from 7 to 30.
    t.inventory->SetCoinCount(7);
    t.blacksmith->OnTriggerEnter(*t.player);
    t.Run(0.55f);
    eng::GameObject* hand = t.Pointer("Blacksmith Panel");
    ASSERT_NE(hand, nullptr);
    // The hand is placed relative to the axe's button, 126 to the right and 170 down, even though
    // the coins are topped up for the pickaxe.
    const eng::Vec3 button = t.world.Find(kPanel + "Axe")->transform.position();
    EXPECT_NEAR(hand->transform.position().x, button.x + 126, 1e-3f);
    EXPECT_NEAR(hand->transform.position().y, button.y - 170, 1e-3f);
    EXPECT_EQ(t.inventory->CoinCount(), 30);
    EXPECT_TRUE(t.Enabled(kPanel + "Pickaxe"));

    // A second fresh game that already owns more than the price.
    Trade rich(false);
    rich.inventory->SetCoinCount(500);
    rich.blacksmith->OnTriggerEnter(*rich.player);
    rich.Run(0.55f);
    EXPECT_EQ(rich.inventory->CoinCount(), 500) << "a top-up never takes coins away";
    rich.forge->UpgradeAxe();
    rich.Step();
    EXPECT_EQ(rich.Pointer("Blacksmith Panel"), nullptr) << "the first press removes it";
}

}  // namespace
