// The carried stack: slot geometry, capacity by level, collecting flights, the
// compaction of the pile, and deliveries to zones.

#include <gtest/gtest.h>

#include <cmath>

#include "StackFixture.h"

namespace {

using game::BuilderData;
using stacktest::Carrier;
using stacktest::ResourceType;

constexpr ResourceType kWood = ResourceType::Wood;
constexpr ResourceType kStone = ResourceType::Stone;
constexpr ResourceType kIron = ResourceType::Iron;

// Compares each axis separately, so a failure shows which coordinate is off, while the text names
// the slot or piece.
void ExpectNear(eng::Vec3 a, eng::Vec3 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(StackLayout, SlotPointsOfTheSceneLayoutAndOfLevelOne) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    struct Case {
        int slot;
        eng::Vec3 point;
    };
    // 10 x 2: an even column height starts both columns with a pair.
    const Case scene[] = {{0, {-0.5f, -0.5f, -1.35f}},  {1, {0.5f, -0.5f, -1.35f}},  {9, {0.5f, 1.5f, -1.35f}},
                          {10, {-0.5f, -0.5f, -1.85f}}, {11, {0.5f, -0.5f, -1.85f}}, {19, {0.5f, 1.5f, -1.85f}}};
    ASSERT_EQ(c.stack->stackPoints.size(), 20u);
    for (const Case& k : scene)
        ExpectNear(c.PointOf(k.slot), k.point, "10 x 2, slot " + std::to_string(k.slot));

    // Changes the layout on the same stack, so the points must be rebuilt and not just extended:
    // slot 10 moves from the second column into the first.
    c.stack->SetLevel(1);
    // 15 x 2: the odd column height leaves slot 14 alone on top and starts the
    // second column with a single slot, lower than its first pair.
    const Case level1[] = {{0, {-0.5f, -0.5f, -1.35f}}, {1, {0.5f, -0.5f, -1.35f}},   {2, {-0.5f, 0, -1.35f}},
                           {13, {0.5f, 2.5f, -1.35f}},  {14, {-0.5f, 3, -1.35f}},     {15, {-0.5f, -1, -1.85f}},
                           {16, {0.5f, -0.5f, -1.85f}}, {17, {-0.5f, -0.5f, -1.85f}}, {29, {-0.5f, 2.5f, -1.85f}}};
    ASSERT_EQ(c.stack->stackPoints.size(), 30u);
    for (const Case& k : level1)
        ExpectNear(c.PointOf(k.slot), k.point, "15 x 2, slot " + std::to_string(k.slot));
}

TEST(StackLayout, CapacityByLevel) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    // Pairs of level and expected slot count. Levels 5 and 9 check that the capacity stays at 60
    // past level 4.
    const std::pair<int, size_t> steps[] = {{0, 20}, {1, 30}, {2, 40}, {3, 48}, {4, 60}, {5, 60}, {9, 60}};
    for (auto [level, capacity] : steps) {
        c.stack->SetLevel(level);
        EXPECT_EQ(c.stack->stackDatas.size(), capacity) << "level " << level;
        // Records and points are indexed by the same slot number, so both lists must change size
        // together.
        EXPECT_EQ(c.stack->stackPoints.size(), capacity) << "level " << level;
    }
}

TEST(StackLayout, AnUpgradeKeepsThePiecesAndGlidesThemToTheNewPoints) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    c.Carry(kWood, 12);  // slots 0 to 9 in the first column, 10 and 11 in the second
    // The column height goes from 10 to 15, so slots 10 and 11 change column while their records
    // keep their numbers.
    c.stack->SetLevel(1);
    EXPECT_EQ(c.Occupied(), 12);
    c.Run(0.31f);
    // Slot 10 now stands in the first column, where its piece glided in 0.3 s.
    ExpectNear(c.PieceAt(10), {-0.5f, 2, -1.35f}, "slot 10 after the upgrade");
    // Slots 10 and 11 form pair 5 of the taller column, so both end at height -0.5 + 5 x 0.5 = 2.
    ExpectNear(c.PieceAt(11), {0.5f, 2, -1.35f}, "slot 11 after the upgrade");
    EXPECT_EQ(c.inventory->WoodCount(), 12);
}

// The value returned is the entry one past the current level, and the table is extended until that
// entry exists.
TEST(StackLayout, NextCapacityGrowsItsTable) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(c.stack->NextStackCapacity(), 1);
    EXPECT_EQ(c.stack->stackCapacities, (std::vector<int32_t>{1, 1}));
    c.stack->stackCapacities = {10, 12};
    // Level 3 needs entry 4, but the table ends at entry 1, so three entries are added: 14, 17 and
    // 20. The last one is the result.
    c.stack->level = 3;
    EXPECT_EQ(c.stack->NextStackCapacity(), 20);
    EXPECT_EQ(c.stack->stackCapacities, (std::vector<int32_t>{10, 12, 14, 17, 20}));
}

TEST(StackCollect, EachUnitTakesTheLowestFreeSlotAndCountsOnLanding) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    c.Harvest(kStone, 3);
    EXPECT_EQ(c.SlotsOf(kStone), (std::vector<int>{0, 1, 2})) << "slots are taken at launch";
    // With an importDuration of 0.1 a flight has two legs of 0.1 s each, so 0.15 s falls in the
    // middle of the second.
    c.Run(0.15f);  // past the throw, during the landing leg
    EXPECT_EQ(c.inventory->StoneCount(), 0) << "nothing counts before it lands";
    // By the landing leg the piece is already a child of the stack's parent, which is why slot
    // positions are compared in local coordinates.
    EXPECT_EQ(c.Slot(0).Obj->transform.parent(), &c.world.Find("Player/Back")->transform);
    // Brings the total to 0.22 s, just past the 0.2 s that both legs take.
    c.Run(0.07f);
    EXPECT_EQ(c.inventory->StoneCount(), 3);
    EXPECT_EQ(c.stack->Flying(), 0u);
    for (int i = 0; i < 3; ++i)
        ExpectNear(c.PieceAt(i), c.PointOf(i), "piece of slot " + std::to_string(i));

    // A hole is filled first.
    c.stack->stackDatas[1].Obj->world().Destroy(c.stack->stackDatas[1].Obj.get());
    c.stack->stackDatas[1].SetEmpty();
    // Slots 0 and 2 are still taken, so the iron must go to 1 and not to 3, the first slot above
    // the pile.
    c.Harvest(kIron);
    EXPECT_EQ(c.SlotsOf(kIron), std::vector<int>{1});
}

TEST(StackCollect, AFullStackDropsTheSurplusAndShowsNoRoom) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    // The scene's stack has 20 slots, so this leaves exactly 18 and 19 free.
    c.Carry(kWood, 18);
    c.Harvest(kStone, 4);  // two free slots: two fly, two are lost
    EXPECT_EQ(c.SlotsOf(kStone), (std::vector<int>{18, 19}));
    c.Run(0.25f);
    EXPECT_EQ(c.inventory->StoneCount(), 2);
    EXPECT_TRUE(c.inventory->IsFull());
    // With no slot left the unit is lost at once; waiting out a full flight time shows that it
    // does not land late either.
    c.Harvest(kStone);
    c.Run(0.25f);
    EXPECT_EQ(c.inventory->StoneCount(), 2);
}

TEST(StackCollect, APieceWithoutAResourceTagFliesAndCountsButHoldsNoSlot) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    int landed = 0;
    // Stands in for the inventory's own arrival callback, because DoStack is called directly here
    // and the landing has to be seen without a resource count.
    const game::StackArrival count = [&](eng::GameObject&, eng::Transform&) { ++landed; };
    c.stack->DoStack(kWood, c.zone->bare, {0, 0, 4}, count);
    // Slot 0 would have been the one taken, so finding it free right after the launch shows that
    // no record was made.
    EXPECT_TRUE(c.Slot(0).IsFree());
    c.Run(0.22f);
    EXPECT_EQ(landed, 1);
}

TEST(StackCollect, CanStackOffDropsEveryUnit) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    // Switched off before the harvest, so neither a slot nor the count may change, even though all
    // 20 slots are free.
    c.stack->canStack = false;
    c.Carry(kWood, 2);
    EXPECT_EQ(c.Occupied(), 0);
    EXPECT_EQ(c.inventory->WoodCount(), 0);
}

// Landed pieces in slots 0 to 3, one more thrown towards slot 4; slot 1 is then
// emptied and the pile compacted while that piece is still in the air. Its record
// moves to slot 1, and it must land there: on its launch point it would leave a
// hole at slot 1 and stand where no record is.
TEST(StackCompaction, APieceInFlightLandsWhereItsRecordIsAtLanding) {
    struct Case {
        const char* when;
        float afterLaunch;
    };
    // Both legs last 0.1 s, so 0.03 s lies in the throw and 0.13 s in the landing leg. The two
    // need separate cases because the piece has a different course to correct in each.
    const Case cases[] = {{"during the throw", 0.03f}, {"during the landing leg", 0.13f}};
    for (const Case& k : cases) {
        Carrier c;
        ASSERT_TRUE(c.ok()) << c.error;
        c.Carry(kWood, 4);
        c.Harvest(kStone);
        // Keeps the object itself, since its slot number changes during the test and slot 4 no
        // longer leads to it afterwards.
        eng::GameObject* flying = c.Slot(4).Obj.get();
        c.Run(k.afterLaunch);
        c.world.Destroy(c.Slot(1).Obj.get());
        c.stack->stackDatas[1].SetEmpty();
        // The flying piece holds the highest occupied slot, so compaction picks it to fill the
        // hole at 1, although it has not landed.
        c.stack->RearrangeStacks();
        EXPECT_EQ(c.Slot(1).Obj.get(), flying) << k.when;
        EXPECT_TRUE(c.Slot(4).IsFree()) << k.when;
        // Long enough for what remains of the flight, at most 0.17 s, and for any move to the new
        // slot.
        c.Run(0.35f);
        EXPECT_EQ(c.inventory->StoneCount(), 1) << k.when << ": it still counts on landing";
        ExpectNear(flying->transform.localPosition(), c.PointOf(1), std::string(k.when) + ": the piece of slot 1");
        // The other pieces were below the one that moved and must still stand on their own points.
        for (int i : {0, 2, 3})
            ExpectNear(c.PieceAt(i), c.PointOf(i), std::string(k.when) + ": slot " + std::to_string(i));
    }
}

// The lowest hole gets the topmost piece: with 3 and 5 empty, the piece of slot 9 goes to 3 and
// that of slot 8 to 5. Eight pieces then fill slots 0 to 7.
TEST(StackCompaction, HolesAreFilledFromTheTopLowestFirst) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    c.Carry(kWood, 10);
    eng::GameObject* top = c.Slot(9).Obj.get();
    eng::GameObject* next = c.Slot(8).Obj.get();
    for (int i : {3, 5}) {
        c.world.Destroy(c.Slot(i).Obj.get());
        c.stack->stackDatas[static_cast<size_t>(i)].SetEmpty();
    }
    c.stack->RearrangeStacks();
    EXPECT_EQ(c.Slot(3).Obj.get(), top);
    EXPECT_EQ(c.Slot(5).Obj.get(), next);
    // The record stores its own slot number, which must be rewritten when it moves, or it would
    // still say 9.
    EXPECT_EQ(c.Slot(3).index, 3);
    EXPECT_TRUE(c.Slot(8).IsEmpty && c.Slot(9).IsEmpty);
    // The records change at once, but the piece needs time to move, so its position is checked
    // only after 0.11 s.
    c.Run(0.11f);
    ExpectNear(top->transform.localPosition(), c.PointOf(3), "the top piece in slot 3");
}

// A builder needs 5 stone; the pile holds stone in slots 4, 7 and 9 and wood
// elsewhere.
TEST(StackDelivery, MissingPiecesLeaveLowestFirstEveryFiftiethOfASecondAndCountOffOnArrival) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    // Carries one unit at a time and waits for each landing, so the loop counter is also the slot
    // the unit ends up in.
    for (int i = 0; i < 12; ++i)
        c.Carry(i == 4 || i == 7 || i == 9 ? kStone : kWood);
    // The top piece at the time of the request; it is expected to fill the lowest hole once the
    // delivery is over.
    eng::GameObject* fromTop = c.Slot(11).Obj.get();
    // Asks for more than is carried, so the delivery ends when the stone runs out and the need
    // stays at 3 of 5.
    c.zone->needs = {BuilderData(kStone, 5)};
    // The arrival check takes the same frame off again, so the expected times count from the
    // request itself: 0.2, 0.25 and 0.3 s after it.
    const float asked = c.world.time.time + Carrier::kDt;  // the frame after the request
    c.zone->Ask();
    EXPECT_EQ(c.SlotsOf(kStone), (std::vector<int>{7, 9})) << "the first leaves at once, from slot 4";
    // Still short of the 0.05 s interval, so no second piece may have left. The next wait crosses
    // 0.05 s and the one after it crosses 0.1 s.
    c.Run(0.035f);
    EXPECT_EQ(c.SlotsOf(kStone), (std::vector<int>{7, 9}));
    c.Run(0.03f);
    EXPECT_EQ(c.SlotsOf(kStone), std::vector<int>{9}) << "the second 0.05 s later";
    c.Run(0.05f);
    EXPECT_TRUE(c.SlotsOf(kStone).empty());
    c.Run(0.3f);
    ASSERT_EQ(c.zone->arrivals.size(), 3u);
    for (size_t a = 0; a < 3; ++a) {
        EXPECT_FALSE(c.zone->arrivals[a].isLootable);
        EXPECT_EQ(c.zone->arrivals[a].type, kStone);
        EXPECT_EQ(c.zone->arrivals[a].index, 0) << "the record sent has index 0";
        // Launched 0.05 s apart, each arrives 2 x 0.1 s after its launch.
        EXPECT_NEAR(c.zone->arrivals[a].time, asked - Carrier::kDt + 0.2f + 0.05f * static_cast<float>(a), 0.015f)
            << "arrival " << a;
    }
    EXPECT_EQ(c.inventory->StoneCount(), 0);
    EXPECT_EQ(c.inventory->WoodCount(), 9);
    EXPECT_EQ(c.zone->needs[0].importedCount, 3);
    // After the last launch and exportDuration, the pile closes its holes from the top.
    EXPECT_EQ(c.Occupied(), 9);
    // The holes are 4, 7 and 9. Slot 11 fills 4 and slot 10 fills 7; then the highest piece is in
    // 8, below the last hole, so 9 stays empty.
    EXPECT_EQ(c.Slot(4).Obj.get(), fromTop);
    EXPECT_TRUE(c.Slot(9).IsEmpty);
}

TEST(StackDelivery, EntriesAreServedInOrderAndMetOnesSendNothing) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    c.Carry(kStone, 2);
    c.Carry(kWood, 3);
    BuilderData met(kIron, 2);
    // Sets the need as already met, so this entry must be passed over without stopping the ones
    // after it.
    met.importedCount = 2;
    c.zone->needs = {met, BuilderData(kWood, 2), BuilderData(kStone, 5)};
    c.zone->Ask();
    // Four launches 0.05 s apart put the last arrival near 0.35 s, which leaves time for the pile
    // to close up as well.
    c.Run(0.6f);
    std::vector<ResourceType> order;
    for (const auto& a : c.zone->arrivals)
        order.push_back(a.type);
    // The stone lies in slots 0 and 1, below the wood, so this order can only come from the list
    // of needs and not from the slots.
    EXPECT_EQ(order, (std::vector<ResourceType>{kWood, kWood, kStone, kStone}));
    EXPECT_EQ(c.SlotsOf(kWood), std::vector<int>{0}) << "the wood left over fills slot 0";
}

TEST(StackDelivery, APieceStillFlyingOntoTheBackIsSentAndNeverCounted) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    c.Harvest(kWood);
    c.Run(0.05f);  // in the throw
    c.zone->needs = {BuilderData(kWood, 1)};
    // The slot was marked as wood at launch, so the delivery finds the piece although it has not
    // landed.
    c.zone->Ask();
    EXPECT_EQ(c.stack->Flying(), 0u) << "its collecting flight is cancelled";
    c.Run(0.4f);
    ASSERT_EQ(c.zone->arrivals.size(), 1u);
    EXPECT_EQ(c.inventory->WoodCount(), -1) << "taken off although it was never counted";
}

// Two zones ask while the first delivery runs: each sends what it listed, and the
// second replaces only the latest-delivery fields.
TEST(StackDelivery, OverlappingDeliveriesKeepTheirOwnLists) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    c.Carry(kWood, 4);
    c.Carry(kStone, 3);
    c.zone->needs = {BuilderData(kWood, 3)};
    // No iron is carried, so this entry sends nothing and only the two stones can arrive at the
    // second zone.
    c.otherZone->needs = {BuilderData(kStone, 2), BuilderData(kIron, 1)};
    c.zone->Ask();
    // Between the second launch at 0.05 s and the third at 0.1 s, so the first delivery still has
    // a piece to send when the other zone asks.
    c.Run(0.06f);
    c.otherZone->Ask();
    EXPECT_EQ(c.stack->exportDatas.size(), 2u) << "the fields follow the latest delivery";
    c.Run(0.6f);
    ASSERT_EQ(c.zone->arrivals.size(), 3u);
    for (const auto& a : c.zone->arrivals)
        EXPECT_EQ(a.type, kWood);
    ASSERT_EQ(c.otherZone->arrivals.size(), 2u);
    for (const auto& a : c.otherZone->arrivals)
        EXPECT_EQ(a.type, kStone);
    EXPECT_EQ(c.inventory->WoodCount(), 1);
    EXPECT_EQ(c.inventory->StoneCount(), 1);
    EXPECT_EQ(c.Occupied(), 2);
    // Together with the occupied count this shows that the two remaining records are one wood and
    // one stone, with no stray record of another type.
    EXPECT_EQ(c.SlotsOf(kWood).size() + c.SlotsOf(kStone).size(), 2u);
}

TEST(StackDelivery, ASecondAskForTheSamePiecesSkipsThoseAlreadySent) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    c.Carry(kWood, 2);
    c.zone->needs = {BuilderData(kWood, 2)};
    c.zone->Ask();
    // The first request has sent only one piece so far, so both deliveries may list the other. It
    // must leave once, or there would be a third arrival.
    c.zone->Ask();  // leaving and re-entering: the needs have not counted yet
    c.Run(0.6f);
    EXPECT_EQ(c.zone->arrivals.size(), 2u);
    EXPECT_EQ(c.inventory->WoodCount(), 0);
}

TEST(StackDelivery, CoinsAndGemsFlyAsIconsFromTheirCounterAndCountDownAsTheyArrive) {
    const struct {
        ResourceType type;
        const char* counter;  // where its icons start
        const char* icon;
    } cases[] = {{ResourceType::Coin, "Canvas/Coins", "CoinIcon"}, {ResourceType::Gem, "Canvas/Gems", "GemIcon"}};
    for (const auto& k : cases) {
        Carrier c;
        ASSERT_TRUE(c.ok()) << c.error;
        c.inventory->SetResourceAmount(k.type, 4);
        // Asks for 10 with only 4 owned, so the amount owned sets the number of icons, and the
        // count must stop at 0.
        c.zone->needs = {BuilderData(k.type, 10)};
        c.zone->Ask();
        const eng::Vec3 counter = c.world.Find(k.counter)->transform.position();
        std::vector<int> counts;
        bool seen = false;
        for (int frame = 0; frame < 60; ++frame) {
            c.Step();
            const int count = c.inventory->GetResourceAmount(k.type);
            // Records a value only when it changes, so the final list shows each step down; two
            // icons counted in the same frame would skip a number.
            if (counts.empty() || counts.back() != count) counts.push_back(count);
            // Only the first frame with an icon is checked for its starting place, but the counts
            // above are still collected in later frames.
            if (seen) continue;
            // The first icon, one frame into its burst (at most 105 units over 0.1 s).
            for (eng::Transform* t : c.world.Find("Canvas")->transform.children())
                if (t->gameObject().activeSelf() &&
                    (t->gameObject().name == "CoinIcon" || t->gameObject().name == "GemIcon")) {
                    // Either icon name ends the search, so an icon of the wrong kind is caught by
                    // the name check and not passed over.
                    seen = true;
                    EXPECT_EQ(t->gameObject().name, k.icon);
                    // At 105 units over 0.1 s, a steady burst covers about 10.5 units in one 0.01
                    // s frame, which stays under the limit of 15.
                    EXPECT_LT(eng::Vec3::Distance(t->position(), counter), 15) << k.icon;
                }
        }
        EXPECT_TRUE(seen) << k.icon;
        EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1, 0})) << k.icon;
        EXPECT_EQ(c.zone->arrivals.size(), 4u);
        for (const auto& a : c.zone->arrivals)
            EXPECT_TRUE(a.isLootable && a.type == k.type);
    }
}

TEST(StackSale, TheHighestPiecesOfATypeFlyToTheSellPointAndVanish) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    for (int i = 0; i < 10; ++i)
        c.Carry(i % 5 == 0 ? kWood : kIron);  // wood in 0 and 5, iron elsewhere
    // Iron is in 1 to 4 and 6 to 9. Taking five from the top skips the wood in slot 5 and ends at
    // 4. The result is held as a separate list, so it can still be read after the stack's records
    // are emptied.
    const std::vector<game::StackData> sold = c.stack->GetStacksByType(kIron, 5);
    std::vector<int> slots;
    for (const auto& s : sold)
        slots.push_back(s.index);
    EXPECT_EQ(slots, (std::vector<int>{9, 8, 7, 6, 4}));
    c.stack->DoExport({5, 0, 0}, game::ExportData(sold));
    EXPECT_EQ(c.SlotsOf(kIron), (std::vector<int>{1, 2, 3})) << "the records are emptied at once";
    c.Run(0.6f);
    // All eight iron are still counted, because this test calls only the export and not the sale
    // that goes with it.
    EXPECT_EQ(c.inventory->IronCount(), 8) << "the merchant takes them off, not the flight";
    for (const auto& s : sold)
        EXPECT_FALSE(s.Obj) << "destroyed at the sell point";
    EXPECT_EQ(c.Occupied(), 5);
}

TEST(StackUpgradeEffect, ShownOnlyAfterTheFirstThreeSecondsAndForTwo) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    // Held as a pointer because the same object is checked before, during and after the effect.
    eng::GameObject* smile = c.stack->goEmojis.at(0).get();
    ASSERT_NE(smile, nullptr);
    // Only the constructor's single frame has passed, so this call falls inside the first three
    // seconds.
    c.stack->Upgrade();
    EXPECT_FALSE(smile->activeSelf()) << "a level set at start shows nothing";
    c.Run(3);
    c.stack->Upgrade();
    EXPECT_TRUE(smile->activeSelf());
    // Just past the two seconds the effect lasts, so the object must be hidden again.
    c.Run(2.05f);
    EXPECT_FALSE(smile->activeSelf());
    // The scene lists only the prices 10 and 30, so this value lies beyond the entries given
    // there.
    EXPECT_EQ(c.stack->NextPrice(), 270);
}

}  // namespace

TEST(StackEvents, AStackWhoseWorldIsGoneHearsNoMore) {
    Carrier c;
    ASSERT_TRUE(c.ok()) << c.error;
    {
        eng::World gone;
        // This stack belongs to the inner world while the fixture's world is still the current
        // one, so it must take its events from its own world.
        gone.CreateObject("Player")->AddComponent<game::Stack>();
    }  // a world torn down disables nothing: its stack listened to its own events only
    // The one listener is the fixture's own stack; a second would mean that the destroyed one had
    // registered here.
    EXPECT_EQ(game::DeliveryEvents::Of(c.world).stack.listenerCount(), 1u);
    // Raises a stack event after the inner world has gone, and the unit must be taken and counted
    // exactly once.
    c.Carry(kWood);
    EXPECT_EQ(c.inventory->WoodCount(), 1);
    EXPECT_EQ(c.Occupied(), 1);
}
