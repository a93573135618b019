// Construction: the zone's panel, the stand-still wait, deliveries counted against
// one level and the next, the last level, and what happens to units the zone does
// not take.

#include <gtest/gtest.h>

#include "EconomyFixture.h"

namespace {

using economytest::Village;
using game::ResourceType;

// Level 0: 5 wood; level 1: 3 wood and 2 coins; level 2 is the last building.
const char* kTwoLevels = R"([{"Datas": [{"requiredCount": 5, "Type": "Wood"}]},
  {"Datas": [{"requiredCount": 3, "Type": "Wood"}, {"requiredCount": 2, "Type": "Coin"}]}])";

// Follows the panel's scale through entering and leaving. The joystick is held throughout so that
// no delivery starts and changes the rows.
TEST(Builder, ItsPanelRestsAtSixtyPercentAndGrowsWhileThePlayerIsIn) {
    Village v(kTwoLevels);
    ASSERT_TRUE(v.ok()) << v.error;
    ASSERT_NE(v.panel(), nullptr) << "no tutorial in the scene: the builder made its own panel";
    v.Run(1);
    EXPECT_NEAR(v.panelScale(), 0.6f, 1e-3f);
    EXPECT_TRUE(v.panel()->gameObject().activeSelf());
    EXPECT_EQ(v.Rows(), (std::vector<std::string>{"5"}));

    game::Joystick::input = {0, 1};  // steering through
    v.Step();
    // Another collider comes first, to show that the growth afterwards is the player's doing.
    v.builder->OnTriggerEnter(*v.stranger);
    v.Run(0.5f);
    EXPECT_NEAR(v.panelScale(), 0.6f, 1e-3f) << "only the player counts";
    v.builder->OnTriggerEnter(*v.player);
    v.Run(0.5f);
    EXPECT_NEAR(v.panelScale(), 1.0f, 1e-3f);
    v.builder->OnTriggerExit(*v.player);
    v.Run(0.5f);
    EXPECT_NEAR(v.panelScale(), 0.6f, 1e-3f);
    EXPECT_TRUE(v.panel()->gameObject().activeSelf()) << "a construction panel is never hidden by leaving";
    EXPECT_EQ(v.stack->requests, 0) << "a player who keeps steering delivers nothing";
}

TEST(Builder, TheDeliveryIsAskedForOnceTheFingerIsUp) {
    Village v(kTwoLevels);
    ASSERT_TRUE(v.ok()) << v.error;
    // Carry puts the units both on the back and into the inventory count, which is why the wood
    // count can drop to 0 once they are delivered.
    v.stack->Carry(ResourceType::Wood, 2);
    game::Joystick::input = {1, 0};
    v.Step();
    v.builder->OnTriggerEnter(*v.player);
    v.Run(0.3f);
    EXPECT_EQ(v.stack->requests, 0) << "still steering";
    game::Joystick::input = {};
    v.Step(3);
    EXPECT_EQ(v.stack->requests, 1) << "the first physics step without steering";
    v.Run(1);
    EXPECT_EQ(v.stack->requests, 1) << "one request per visit";
    // 5 required minus the 2 delivered.
    EXPECT_EQ(v.Rows(), (std::vector<std::string>{"3"}));
    EXPECT_EQ(v.inventory->WoodCount(), 0);

    // Leaving and entering again makes a new visit, which may send a request of its own.
    v.builder->OnTriggerExit(*v.player);
    v.builder->OnTriggerEnter(*v.player);
    v.Step();
    EXPECT_EQ(v.stack->requests, 2) << "entering still: asked at once";
}

TEST(Builder, PartialDeliveriesCountEachResourceAndLeaveTheRestOnTheBack) {
    Village v(R"([{"Datas": [{"requiredCount": 20, "Type": "Wood"}, {"requiredCount": 10, "Type": "Stone"}]}])", 2);
    ASSERT_TRUE(v.ok()) << v.error;
    // 12 of 20 wood leaves 8 to go. Of the 15 stone only the 10 required are taken, so 5 stay on
    // the back and in the inventory.
    v.stack->Carry(ResourceType::Wood, 12);
    v.stack->Carry(ResourceType::Stone, 15);
    v.StopInZone();
    EXPECT_EQ(v.Rows(), (std::vector<std::string>{"8", "0"}));
    EXPECT_EQ(v.property->Level(), 0);
    EXPECT_EQ(v.stack->Carried(ResourceType::Stone), 5);
    EXPECT_EQ(v.inventory->StoneCount(), 5);
    EXPECT_EQ(v.inventory->WoodCount(), 0);
}

TEST(Builder, ADeliveryCompletesALevelAndCarriesIntoTheNext) {
    Village v(kTwoLevels);
    ASSERT_TRUE(v.ok()) << v.error;
    v.stack->Carry(ResourceType::Wood, 10);
    v.inventory->UpdateResourceCount(ResourceType::Coin, 1);
    // Two requests while the first units fly: each asks for the 5 wood level 0 lacks.
    v.builder->OnTriggerEnter(*v.player);
    v.Step();
    v.builder->OnTriggerExit(*v.player);
    v.builder->OnTriggerEnter(*v.player);
    ASSERT_EQ(v.stack->requests, 2);
    int stacked = 0;
    // The listener is added before the units land, so no return flight is missed.
    game::DeliveryEvents::Of(v.world).stack.Add(
        [&](ResourceType type, const eng::TemplateRef&, eng::Vec3, const game::StackArrival&) {
            EXPECT_EQ(type, ResourceType::Wood);
            ++stacked;
        });
    v.Run(3);
    EXPECT_EQ(v.property->Level(), 1);
    EXPECT_FALSE(v.Building(0)->activeSelf());
    EXPECT_TRUE(v.Building(1)->activeSelf());
    EXPECT_EQ(v.Rows(), (std::vector<std::string>{"0", "2"})) << "3 of the second five count for the next level";
    // 10 sent, 5 for level 0 and 3 for level 1, which leaves 2.
    EXPECT_EQ(stacked, 2) << "the two wood no level needed fly back onto the stack";
    v.Step();
    EXPECT_EQ(v.LoosePieces(), 0) << "every piece that arrived is gone from the ground";
}

// A property a record left at the top of an int: finishing a level there must not
// wrap its level to the bottom (the next save would store it).
TEST(Builder, FinishingAtTheLargestLevelKeepsIt) {
    Village v(kTwoLevels);
    ASSERT_TRUE(v.ok()) << v.error;
    // Written to the field directly, since no number of finished levels in a test would get there.
    v.property->level = INT32_MAX;
    v.builder->FinishConstruction();
    EXPECT_EQ(v.property->Level(), INT32_MAX);
}

TEST(Builder, TheLastLevelRemovesThePanelAndGivesBackWhatStillArrives) {
    Village v(kTwoLevels);
    ASSERT_TRUE(v.ok()) << v.error;
    // Level 1 is the last one with requirements, so 3 wood and 2 coins finish the property.
    v.property->SetLevel(1);
    v.stack->Carry(ResourceType::Wood, 3);
    v.inventory->UpdateResourceCount(ResourceType::Coin, 2);
    v.StopInZone();
    EXPECT_EQ(v.property->Level(), 2);
    EXPECT_TRUE(v.property->IsLastLevel());
    EXPECT_EQ(v.panel(), nullptr);
    // The builder has let go of its reference as well, so later arrivals cannot reach a destroyed
    // panel.
    EXPECT_EQ(v.builder->uiGrid.get(), nullptr);
    EXPECT_EQ(v.inventory->CoinCount(), 0);

    // Units still on their way when the last level rose: before the fix they were
    // counted against a level list that no longer exists.
    const int before = v.stack->requests;
    v.builder->OnTriggerEnter(*v.player);
    v.Step();
    EXPECT_EQ(v.stack->requests, before) << "the zone no longer reacts";
    // Imitates a unit in flight: the piece exists, but its count has been taken off the inventory
    // again by the next line.
    eng::GameObject* late = v.stack->Carry(ResourceType::Wood);
    v.inventory->UpdateResourceCount(ResourceType::Wood, -1);  // the stack has taken it off
    int stacked = 0;
    game::DeliveryEvents::Of(v.world).stack.Add(
        [&](ResourceType, const eng::TemplateRef&, eng::Vec3, const game::StackArrival&) { ++stacked; });
    // Wood arrives as false with its piece, a coin as true with an empty StackData, because a coin
    // has no piece to send back. Each takes its own way of being returned.
    v.builder->TryAdd(false, game::StackData(0, late, ResourceType::Wood, false), ResourceType::Wood);
    v.builder->TryAdd(true, game::StackData{}, ResourceType::Coin);
    v.Step();
    EXPECT_EQ(stacked, 1) << "the piece flies back onto the stack";
    EXPECT_EQ(v.LoosePieces(), 0);
    EXPECT_EQ(v.inventory->CoinCount(), 1) << "the coin is refunded";
    EXPECT_EQ(v.property->Level(), 2);
    EXPECT_FALSE(v.log.sink.Contains("maxed out"));
}

TEST(Builder, ALevelListShorterThanTheBuildingsEndsTheZoneWithoutReadingPastIt) {
    // Four buildings but requirements for level 0 only. After one coin the property stands at
    // level 1, which is not the last building yet has no entry in the list.
    Village v(R"([{"Datas": [{"requiredCount": 1, "Type": "Coin"}]}])", 4);
    ASSERT_TRUE(v.ok()) << v.error;
    v.inventory->UpdateResourceCount(ResourceType::Coin, 1);
    v.StopInZone(1);
    EXPECT_EQ(v.property->Level(), 1);
    EXPECT_EQ(v.panel(), nullptr) << "no requirements for level 1: nothing more to build here";
    // A coin that arrives after the end is refunded, taking the count from 0 back to 1.
    v.builder->AddLootable(ResourceType::Coin);
    EXPECT_EQ(v.inventory->CoinCount(), 1);
}

TEST(Builder, CoinsArrivingAfterThePlayerLeftAreLoggedAndStillCount) {
    // The empty second list gives level 1 an entry of its own, so the third coin completes level 0
    // in the ordinary way.
    Village v(R"([{"Datas": [{"requiredCount": 3, "Type": "Coin"}]}, {"Datas": []}])");
    ASSERT_TRUE(v.ok()) << v.error;
    v.inventory->UpdateResourceCount(ResourceType::Coin, 3);
    v.builder->OnTriggerEnter(*v.player);
    v.Run(0.22f);  // the first coin has arrived, two are on their way
    EXPECT_EQ(v.log.sink.Count("Last entered collider"), 0);
    v.builder->OnTriggerExit(*v.player);
    v.Run(1);
    // Three coins less the one that landed while the player was inside.
    EXPECT_EQ(v.log.sink.Count("Last entered collider: Player    Last exited collider : Player"), 2)
        << "one line for each coin that arrived outside";
    EXPECT_EQ(v.property->Level(), 1);
    EXPECT_EQ(v.inventory->CoinCount(), 0);
}

TEST(Builder, TheScaffoldRisesATenthOfItsClipPerPieceAndGoesAtTheTenth) {
    // The level asks for 30 wood and the test delivers stone, so the level never completes and the
    // scaffold changes through the number of pieces alone.
    Village v(R"([{"Datas": [{"requiredCount": 30, "Type": "Wood"}]}])");
    ASSERT_TRUE(v.ok()) << v.error;
    eng::GameObject* scaffold = v.builder->goAnimatedConstruction.get();
    auto* animator = scaffold->GetComponent<eng::Animator>();
    const struct {
        int pieces;
        bool shown;
        float fraction;
    } cases[] = {{1, true, 0.1f}, {5, true, 0.5f}, {9, true, 0.9f}, {10, false, 0.9f}, {12, false, 0.9f}};
    int delivered = 0;
    for (const auto& c : cases) {
        // `delivered` runs on from case to case: the cases add 1, 4, 4, 1 and 2 pieces to the same
        // scaffold. From the tenth on it is hidden and the clip stays at the 0.9 it last had.
        for (; delivered < c.pieces; ++delivered) {
            eng::GameObject* piece = v.stack->Carry(ResourceType::Stone);  // uncounted pieces count here too
            v.builder->AddCollectable(game::StackData(0, piece, ResourceType::Stone, false));
        }
        v.Step();
        EXPECT_EQ(scaffold->activeSelf(), c.shown) << c.pieces;
        // The clip lasts 2.5 s: scaling the fraction by its length wrapped or clamped it.
        EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).cycleFraction(), c.fraction, 1e-4f) << c.pieces;
    }
    EXPECT_TRUE(v.builder->constructionFinished);
}

TEST(Builder, AboveLevelOneTheScaffoldIsNeverTouched) {
    // The first two levels are empty so that level 2 has an entry. The piece would raise the
    // scaffold at a low level; here neither the scaffold nor its counter may change.
    Village v(R"([{"Datas": []}, {"Datas": []}, {"Datas": [{"requiredCount": 5, "Type": "Wood"}]}])", 4);
    ASSERT_TRUE(v.ok()) << v.error;
    v.property->level = 2;
    eng::GameObject* piece = v.stack->Carry(ResourceType::Wood);
    v.builder->AddCollectable(game::StackData(0, piece, ResourceType::Wood, false));
    EXPECT_FALSE(v.builder->goAnimatedConstruction.get()->activeSelf());
    EXPECT_EQ(v.builder->constructionCollected, 0);
}

TEST(Builder, ACompletedLevelShrinksThePanelAndBringsItBackWithTheNextRows) {
    Village v(kTwoLevels);
    ASSERT_TRUE(v.ok()) << v.error;
    v.Run(1);
    // Kept to show that calling InitializeUIGrid again neither replaces nor doubles the panel.
    game::BuilderUIGrid* panel = v.panel();
    v.builder->InitializeUIGrid();
    EXPECT_EQ(v.panel(), panel) << "a second call changes nothing";
    // Five wood are exactly what level 0 needs, so the last piece finishes it.
    for (int i = 0; i < 5; ++i)
        v.builder->AddCollectable(game::StackData(0, v.stack->Carry(ResourceType::Wood), ResourceType::Wood, false));
    v.Step();
    EXPECT_EQ(v.property->Level(), 1);
    // Caught near the turning point: the rows are exchanged while the panel is too small to read,
    // and by 0.6 s it has grown back to its resting 0.6.
    v.Run(0.26f);
    EXPECT_LT(v.panelScale(), 0.05f) << "nearly down to nothing";
    v.Run(0.34f);
    EXPECT_NEAR(v.panelScale(), 0.6f, 1e-3f) << "back to the scale it had";
    EXPECT_EQ(v.Rows(), (std::vector<std::string>{"3", "2"}));
}

TEST(Builder, ShowUIGrowsThePanelUnlessTheLevelIsAlreadyMet) {
    Village v(kTwoLevels);
    ASSERT_TRUE(v.ok()) << v.error;
    v.Run(1);
    v.builder->ShowUI();
    v.Run(0.4f);
    EXPECT_NEAR(v.panelScale(), 1, 1e-3f);
    // Marks the level's single requirement as met without finishing the construction, a state that
    // ShowUI reports in the log.
    v.builder->buildChecker = {true};
    v.builder->ShowUI();
    EXPECT_TRUE(
        v.log.sink.Contains("Required resources are collected but FinishConstruction seems to not have worked!"));
}

}  // namespace
