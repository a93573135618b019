// The merchant: prices, sales with their pieces and coin flights, refusals, and
// the tutorial's top-up and pointer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TradeFixture.h"
#include "engine/core/Transform.h"
#include "game/economy/TutorialTopUp.h"

namespace {

using game::ResourceType;
using tradetest::Trade;

// Paths of two panel rows. Adding "/Required", "/Gold" or "/Coin" gives the parts of a row.
const char* kWood = "Canvas/Merchant Panel/Wood";
const char* kIron = "Canvas/Merchant Panel/Iron";

TEST(Merchant, AWoodSaleTakesItsUnitsAndPaysOneCoinPerArrivingIcon) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    // The offer is set before the character enters, so the labels read right after entry show
    // these numbers.
    t.merchant->OfferOf(ResourceType::Wood).price = 5;
    t.merchant->OfferOf(ResourceType::Wood).gold = 6;
    t.Carry(ResourceType::Wood, 7);
    ASSERT_EQ(t.inventory->WoodCount(), 7);
    t.merchant->OnTriggerEnter(*t.player);
    EXPECT_TRUE(t.Enabled(kWood));
    EXPECT_EQ(t.Label(std::string(kWood) + "/Required"), "-5");
    EXPECT_EQ(t.Label(std::string(kWood) + "/Gold"), "+6");

    t.sell->SellWood();
    // 7 held less the price of 5 leaves 2, taken at the press and not when the pieces land.
    EXPECT_EQ(t.inventory->WoodCount(), 2);
    EXPECT_EQ(t.Carried(ResourceType::Wood), 2) << "the five newest pieces left the back";
    // The 2 units left are fewer than the price of 5, so the row switches off at once.
    EXPECT_FALSE(t.Enabled(kWood));
    const auto icons = t.Icons();
    // One icon for each of the 6 coins.
    ASSERT_EQ(icons.size(), 6u);
    const eng::Vec3 row = t.world.Find(std::string(kWood) + "/Coin")->transform.position();
    for (eng::GameObject* icon : icons) {
        // The icons start scattered up to 2 units around the row's coin on each axis. The extra
        // 0.001 allows for float rounding.
        EXPECT_LE(std::abs(icon->transform.position().x - row.x), 2.001f);
        EXPECT_LE(std::abs(icon->transform.position().y - row.y), 2.001f);
    }
    // No coin has landed after 0.5 s and all six have by 0.7 s, which brackets the flight time
    // without fixing it to a frame.
    t.Run(0.5f);
    EXPECT_EQ(t.inventory->CoinCount(), 0);
    t.Run(0.2f);
    EXPECT_EQ(t.inventory->CoinCount(), 6);
    t.Run(0.5f);
    EXPECT_EQ(t.inventory->WoodCount(), 2) << "the flying pieces change no count";
    EXPECT_EQ(t.stack->GetStacksByType(ResourceType::Wood, 10).size(), 2u);
}

TEST(Merchant, AnIronSaleShowsThePriceItPays) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.merchant->OfferOf(ResourceType::Iron).price = 5;
    // Iron pays two coins per unit of gold, so 3 shows as "+6" and launches 6 icons.
    t.merchant->OfferOf(ResourceType::Iron).gold = 3;
    t.Carry(ResourceType::Iron, 5);
    t.merchant->OnTriggerEnter(*t.player);
    EXPECT_EQ(t.Label(std::string(kIron) + "/Gold"), "+6");
    t.sell->SellIron();
    const auto icons = t.Icons();
    ASSERT_EQ(icons.size(), 6u);
    const eng::Vec3 row = t.world.Find(std::string(kIron) + "/Coin")->transform.position();
    t.Run(0.3f);
    int left = 0, right = 0;
    for (eng::GameObject* icon : icons) {
        const float dx = icon->transform.position().x - row.x;
        // At 0.3 s the icons have split into two groups, 90 units to either side of the row's
        // coin. The tolerance of 3 covers their scattered starting points.
        left += std::abs(dx + 90) < 3 ? 1 : 0;
        right += std::abs(dx - 90) < 3 ? 1 : 0;
    }
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 3);
    t.Run(0.5f);
    EXPECT_EQ(t.inventory->CoinCount(), 6) << "the label's price is the one paid";
}

TEST(Merchant, ASaleIsRefusedWithTooLittleStockAndWithinThePause) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.merchant->OfferOf(ResourceType::Wood).price = 5;
    t.merchant->OfferOf(ResourceType::Wood).gold = 4;
    // One unit short of the price: the press must change neither count nor pieces and launch no
    // icon.
    t.Carry(ResourceType::Wood, 4);
    t.merchant->OnTriggerEnter(*t.player);
    EXPECT_FALSE(t.Enabled(kWood));
    t.sell->SellWood();
    EXPECT_EQ(t.inventory->WoodCount(), 4);
    EXPECT_EQ(t.Carried(ResourceType::Wood), 4);
    EXPECT_TRUE(t.Icons().empty());

    // 4 and 6 make 10, enough for exactly two sales at 5.
    t.Carry(ResourceType::Wood, 6);
    // Waiting longer than the pause keeps the refused press above from having any bearing on the
    // next one.
    t.Run(0.06f);
    t.sell->SellWood();
    t.Step(2);
    t.sell->SellWood();
    EXPECT_EQ(t.inventory->WoodCount(), 5) << "a second press within 0.05 s sells nothing";
    t.Run(0.06f);
    // Once the pause is over, a stock equal to the price sells down to 0.
    t.sell->SellWood();
    EXPECT_EQ(t.inventory->WoodCount(), 0);
}

// Each resource's fields, named one by one in files, land in that resource's
// offer and panel row, and a row shows and enables only by its own numbers.
TEST(Merchant, EachResourceKeepsItsOwnNamedFieldsOfferAndRow) {
    // The numbers differ between the rows so that a field landing in the wrong offer shows up.
    // Wood has 6 of 6 and iron 6 of 5, so both are enabled, while stone has 6 of 8 and is not.
    const struct {
        ResourceType type;
        const char* name;  // in field names
        const char* row;   // in the panel
        int32_t price, gold;
        float goldMin, goldMax;
        int carried;
        bool enabled;
        const char* shown;  // an iron launch sends a pair
    } rows[] = {{ResourceType::Wood, "wood", "Wood", 6, 4, 0.5f, 0.75f, 6, true, "+4"},
                {ResourceType::Stone, "stone", "Stone", 8, 11, 1.5f, 1.75f, 6, false, "+11"},
                {ResourceType::Iron, "iron", "Iron", 5, 3, 2.5f, 2.75f, 6, true, "+6"}};
    std::string fields;
    for (const auto& r : rows) {
        const std::string n = r.name;
        // Each field brings its own leading comma, since the text continues after the "class"
        // entry: for wood it begins with , "woodPrice": 6, "woodGold": 4.
        fields += ", \"" + n + "Price\": " + std::to_string(r.price) + ", \"" + n +
                  "Gold\": " + std::to_string(r.gold) + ", \"" + n + "GoldMin\": " + std::to_string(r.goldMin) +
                  ", \"" + n + "GoldMax\": " + std::to_string(r.goldMax);
    }
    testing_support::SceneFixture f;
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "Stall", "components": [{"class": "Merchant")" + fields + "}]}]}"))
        << f.error;
    // The offers are read from a merchant in its own small world, then copied to the one in Trade,
    // which has the panel and the player.
    const auto* loaded = f.world.Find("Stall")->GetComponent<game::Merchant>();

    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    for (const auto& r : rows) {
        const game::Merchant::Offer& offer = loaded->OfferOf(r.type);
        EXPECT_EQ(offer.price, r.price) << r.name;
        EXPECT_EQ(offer.gold, r.gold) << r.name;
        EXPECT_FLOAT_EQ(offer.goldMin, r.goldMin) << r.name;
        EXPECT_FLOAT_EQ(offer.goldMax, r.goldMax) << r.name;
        // Offers and stock are in place before the entry below fills the rows.
        t.merchant->OfferOf(r.type) = offer;
        t.Carry(r.type, r.carried);
    }
    t.merchant->OnTriggerEnter(*t.player);
    for (const auto& r : rows) {
        const std::string row = std::string("Canvas/Merchant Panel/") + r.row;
        EXPECT_EQ(t.Enabled(row), r.enabled) << r.name;
        EXPECT_EQ(t.Label(row + "/Required"), "-" + std::to_string(r.price)) << r.name;
        EXPECT_EQ(t.Label(row + "/Gold"), r.shown) << r.name;
    }
    EXPECT_EQ(loaded->GetRequiredResourceAmount(ResourceType::Gem), 5) << "any other type prices as iron";
    // The value here is iron's plain gold of 3, not the doubled 6 its label shows.
    EXPECT_EQ(loaded->GetResourceValue(ResourceType::Coin), 3);
}

TEST(Merchant, PricesAreRedrawnEveryTenSecondsFromTheSeedAndFrozenWhileThePlayerStays) {
    const auto prices = [](const game::Merchant& m) {
        std::vector<int> all;
        for (const game::Merchant::Offer& offer : m.offers)
            all.insert(all.end(), {offer.price, offer.gold});
        return all;
    };
    // Two separate worlds with the same seed must go through the same series of prices.
    Trade a(true, 42), b(true, 42);
    ASSERT_TRUE(a.ok() && b.ok()) << a.error;
    const auto start = prices(*a.merchant);
    a.Run(9.9f);
    EXPECT_EQ(prices(*a.merchant), start) << "no draw before the first 10 s";
    std::vector<std::vector<int>> seen;
    for (int i = 0; i < 3; ++i) {
        a.Run(10);
        // The first round gives b the 9.9 s that a has already run. Both then stand at 19.9, 29.9
        // and 39.9 s, after one, two and three draws, clear of the moment of a draw.
        b.Run(i == 0 ? 19.9f : 10);
        EXPECT_EQ(prices(*a.merchant), prices(*b.merchant)) << "the same seed draws the same prices";
        const game::Merchant& m = *a.merchant;
        for (const game::Merchant::Offer& offer : m.offers) {
            EXPECT_GE(offer.price, 5);
            EXPECT_LE(offer.price, 9);
        }
        EXPECT_EQ(m.OfferOf(ResourceType::Wood).gold, static_cast<int>(std::floor(m.OfferOf(ResourceType::Wood).gold)));
        // Iron's gold lies between 2.7 and 3.5 times its price, rounded down: a price of 5 allows
        // 13 to 17.
        EXPECT_GE(m.OfferOf(ResourceType::Iron).gold,
                  static_cast<int>(std::floor(2.7f * m.OfferOf(ResourceType::Iron).price)));
        EXPECT_LE(m.OfferOf(ResourceType::Iron).gold,
                  static_cast<int>(std::floor(3.5f * m.OfferOf(ResourceType::Iron).price)));
        seen.push_back(prices(m));
    }
    // Two equal draws in a row can happen by chance, so only three alike count as a failure.
    EXPECT_FALSE(seen[0] == seen[1] && seen[1] == seen[2]) << "three draws in a row all alike";

    a.merchant->OnTriggerEnter(*a.player);
    const auto frozen = prices(*a.merchant);
    // Long enough for six draws if the player's stay did not hold them back.
    a.Run(60);
    EXPECT_EQ(prices(*a.merchant), frozen);
    a.merchant->OnTriggerExit(*a.player);
    // Ten seconds after leaving is enough for a new draw.
    a.Run(10);
    EXPECT_NE(prices(*a.merchant), frozen);
}

TEST(TutorialTopUp, OnlyEverRaisesACount) {
    Trade t;
    ASSERT_TRUE(t.ok()) << t.error;
    // Covers a count below, at and above the floor, a negative one and the lowest int, where 5
    // minus the count does not fit in 32 bits.
    const struct {
        int32_t held;
        int32_t atLeast;
        int32_t after;
    } cases[] = {{2, 5, 5}, {5, 5, 5}, {12, 5, 12}, {-3, 5, 5}, {std::numeric_limits<int32_t>::min(), 5, 5}};
    for (ResourceType type : {ResourceType::Wood, ResourceType::Coin})
        for (const auto& c : cases) {
            // To zero first: the difference to the lowest count would itself overflow.
            t.inventory->UpdateResourceCount(type, -t.inventory->GetResourceAmount(type));
            t.inventory->UpdateResourceCount(type, c.held);
            // The result tells whether the count was raised, so a count already at the floor gives
            // false.
            EXPECT_EQ(game::TutorialTopUp::Raise(*t.inventory, type, c.atLeast), c.held < c.atLeast);
            EXPECT_EQ(t.inventory->GetResourceAmount(type), c.after) << c.held;
        }
}

TEST(Merchant, TheTutorialLeavesALargerWoodCountAndPointsOnce) {
    Trade t(false);
    ASSERT_TRUE(t.ok()) << t.error;
    t.merchant->OfferOf(ResourceType::Wood).price = 5;
    // 12 is well above the 5 one sale needs, so there is nothing to top up.
    t.Carry(ResourceType::Wood, 12);
    t.merchant->OnTriggerEnter(*t.player);
    EXPECT_EQ(t.inventory->WoodCount(), 12) << "a top-up never lowers a count";
    // The pointer is looked for only after a wait, not right on entry.
    t.Run(0.55f);
    EXPECT_TRUE(t.gameManager->buttonOnboarded);
    eng::GameObject* hand = t.Pointer("Merchant Panel");
    ASSERT_NE(hand, nullptr);
    const eng::Vec3 button = t.world.Find(kWood)->transform.position();
    // The hand stands off the wood button by 110 in x and -130 in y.
    EXPECT_NEAR(hand->transform.position().x, button.x + 110, 1e-3f);
    EXPECT_NEAR(hand->transform.position().y, button.y - 130, 1e-3f);
    // No stone is carried, so even a press that has nothing to sell takes the pointer away.
    t.sell->SellStone();
    t.Step();
    EXPECT_EQ(t.Pointer("Merchant Panel"), nullptr) << "any sell press removes it";

    t.merchant->OnTriggerExit(*t.player);
    // The second shop is entered after the pointer has been shown once, so neither a new pointer
    // nor a coin top-up may follow.
    t.blacksmith->OnTriggerEnter(*t.player);
    t.Run(0.6f);
    EXPECT_EQ(t.Pointer("Blacksmith Panel"), nullptr) << "the game shows one pointer";
    EXPECT_EQ(t.inventory->CoinCount(), 0) << "and tops the coins up no more";
}

TEST(Merchant, AFreshGameTopsAnEmptyWoodCountUpToOneSale) {
    Trade t(false);
    ASSERT_TRUE(t.ok()) << t.error;
    t.merchant->OfferOf(ResourceType::Wood).price = 7;
    t.merchant->OnTriggerEnter(*t.player);
    // From 0 the count rises to the price of 7. The row is enabled in the same entry, so it must
    // be judged after the top-up.
    EXPECT_EQ(t.inventory->WoodCount(), 7);
    EXPECT_TRUE(t.Enabled(kWood));
}

}  // namespace

// A coin rate is paid one icon per coin: a rate no count can hold is refused by the
// file, naming the object and the field; a drawn sale value past the count's range
// (a price near the top of an int) stops at its top instead of overflowing.
TEST(Merchant, CoinRatesPastACountAreRefusedAndLargeSalesStopAtTheTop) {
    // Both rates lie outside a 32-bit int: 1e30 far above its top and -3e9 below its bottom of
    // about -2.1e9.
    for (const char* rate : {R"("woodGoldMax": 1e30)", R"("ironGoldMin": -3e9)"}) {
        testing_support::SceneFixture f;
        const std::string text =
            std::string(R"({"objects": [{"name": "Stall", "components": [{"class": "Merchant", )") + rate + "}]}]}";
        EXPECT_FALSE(f.LoadText(text)) << rate;
        EXPECT_NE(f.error.find("Stall"), std::string::npos) << f.error;
        // Skips the opening quote and takes 11 characters, the length of both woodGoldMax and
        // ironGoldMin. A field with a name of another length needs another count.
        EXPECT_NE(f.error.find(std::string(rate).substr(1, 11)), std::string::npos) << f.error;
        EXPECT_NE(f.error.find("coin rate"), std::string::npos) << f.error;
    }
    testing_support::SceneFixture f;
    // Equal bounds pin the price to the top of an int. The wood rate of 2e9 still fits a count, so
    // the file loads, and only its product with the price goes past the range.
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "Stall", "components": [{"class": "Merchant",
        "minPrice": 2147483647, "maxPrice": 2147483647, "woodGoldMax": 2e9, "woodGoldMin": 2e9}]}]})"))
        << f.error;
    auto* m = f.world.Find("Stall")->GetComponent<game::Merchant>();
    // Called directly instead of waiting for the timed draw.
    m->UpdatePrices();
    EXPECT_EQ(m->OfferOf(ResourceType::Iron).price, INT32_MAX);
    EXPECT_EQ(m->OfferOf(ResourceType::Wood).gold, INT32_MAX);
    EXPECT_EQ(m->OfferOf(ResourceType::Iron).gold, INT32_MAX);
    // Iron sends a pair, so its sale value doubles a gold already at the top and has to stop there
    // a second time.
    EXPECT_EQ(m->SaleValue(ResourceType::Iron), INT32_MAX);
}
