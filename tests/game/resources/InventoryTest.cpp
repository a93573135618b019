/*
 * Checks how a hit or a reward turns into a count, a label and markers on the canvas. Each test
 * builds its own Shell, stops if ok() is false, then calls the inventory and moves time on with
 * Run. Wood that is harvested goes out as requests to the stack, and its count rises only when a
 * request's arrived callback runs, while coins and gems are counted inside the call. The
 * UpdateResourceCount overload with a position is the harvesting path; the one without it changes
 * a count directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ResourceFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

using game::ResourceType;
using resourcetest::Shell;

namespace {

// Projects through the world's main camera and drops the depth, so the result can be compared with
// a RectTransform's screen position in pixels.
eng::Vec2 ScreenOf(Shell& f, eng::Vec3 world) {
    eng::Vec3 s = eng::Camera::main(f.world)->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// The object must carry a RectTransform, because the component is dereferenced unchecked.
eng::Vec2 ScreenAt(eng::GameObject& go) { return go.GetComponent<eng::RectTransform>()->screenPosition(); }

}  // namespace

// The test plays the stack's part itself: it takes the recorded requests and runs their arrived
// callbacks one by one, which lets it look at the count between two landings.
TEST(Inventory, AHitWithRoomShowsMarkersAndCountsEachPieceAsItLands) {
    struct Case {
        int amount;
        int markers;
        bool exactlyAtNode;
    };
    const eng::Vec3 node{2, 0, 4};
    // Three units scatter their markers around the node, while a single unit puts its marker
    // exactly on it, so the two cases need different position checks.
    for (const Case& c : {Case{3, 3, false}, Case{1, 1, true}}) {
        Shell f;
        ASSERT_TRUE(f.ok()) << f.error;
        f.Run(1.0f);  // past the first second, when markers are shown
        f.inventory->UpdateResourceCount(ResourceType::Wood, node, c.amount);
        auto markers = f.MarkersOut();
        ASSERT_EQ(static_cast<int>(markers.size()), c.markers) << c.amount;
        for (eng::GameObject* m : markers) {
            EXPECT_EQ(m->transform.parent(), &f.world.Find("Canvas")->transform);
            eng::Vec2 at = ScreenAt(*m);
            if (c.exactlyAtNode) {
                EXPECT_NEAR((at - ScreenOf(f, node)).Length(), 0, 0.01f);
            } else {
                // Inside the screen outline of the cube of ±1 around the node.
                float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
                // The three bits of corner choose the sign on x, y and z: corner 5 is binary 101,
                // which gives (+1, -1, +1) and the point (3, -1, 5). The box around all eight
                // projected corners bounds every point of the cube on screen.
                for (int corner = 0; corner < 8; ++corner) {
                    eng::Vec2 s = ScreenOf(
                        f, node + eng::Vec3{corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f, corner & 4 ? 1.f : -1.f});
                    left = std::min(left, s.x), right = std::max(right, s.x);
                    low = std::min(low, s.y), high = std::max(high, s.y);
                }
                EXPECT_TRUE(at.x >= left && at.x <= right && at.y >= low && at.y <= high) << at.x << "," << at.y;
            }
        }
        // Stops here on a mismatch, since the loop below indexes one request per unit.
        ASSERT_EQ(static_cast<int>(f.stack->requests.size()), c.amount);
        eng::GameObject* slot = f.world.CreateObject("Slot");
        for (int i = 0; i < c.amount; ++i) {
            const auto& r = f.stack->requests[static_cast<size_t>(i)];
            EXPECT_EQ(r.type, ResourceType::Wood);
            EXPECT_EQ(r.piece, "Log");
            EXPECT_EQ(r.from, node);
            // Read before the callback runs: with three units the count is 0, 1 and 2 here, so a
            // unit counted at the hit instead of at its landing would show up.
            EXPECT_EQ(f.inventory->WoodCount(), i);
            eng::GameObject* piece = f.world.CreateObject("Piece");
            r.arrived(*piece, slot->transform);
            EXPECT_EQ(piece->transform.parent(), &slot->transform);
        }
        EXPECT_EQ(f.inventory->WoodCount(), c.amount);
        EXPECT_EQ(f.Label("Wood"), std::to_string(c.amount));

        // Each marker rises 200 pixels in a second and then goes back to the pool.
        const float startY = ScreenAt(*markers[0]).y;
        // A steady rise of 200 pixels a second gives about 100 after half a second, well over the
        // 50 asked for. The two runs add up to 1.06 s, just past the marker's one-second life.
        f.Run(0.5f);
        EXPECT_GT(ScreenAt(*markers[0]).y, startY + 50);
        f.Run(0.56f);
        EXPECT_TRUE(f.MarkersOut().empty());
        EXPECT_EQ(markers[0]->transform.parent(), &f.pool().transform());
        // The pool still has all four copies, so the markers were handed back and not destroyed.
        EXPECT_EQ(f.pool().LiveCount(1), 4);
    }
}

// The hit lands at (5, 0, 5) and the player stands at (1, 0, 2), so the position check can tell a
// pop-up placed over the player from one placed over the node.
TEST(Inventory, AFullStackShowsOnePopUpPerHitAndChangesNothing) {
    Shell f(0);
    ASSERT_TRUE(f.ok()) << f.error;
    f.world.Find("Player")->transform.SetPosition({1, 0, 2});
    f.Run(1.0f);
    ASSERT_TRUE(f.inventory->IsFull());
    f.inventory->UpdateResourceCount(ResourceType::Stone, {5, 0, 5}, 2);
    EXPECT_TRUE(f.stack->requests.empty());
    EXPECT_TRUE(f.MarkersOut().empty());
    EXPECT_EQ(f.inventory->StoneCount(), 0);
    eng::GameObject* popUp = f.world.Find("Canvas/Full");
    ASSERT_NE(popUp, nullptr);
    eng::Vec2 start = ScreenAt(*popUp);
    EXPECT_NEAR((start - ScreenOf(f, {1, 1, 2})).Length(), 0, 0.01f);  // one unit above the player
    // At 0.98 s the rise is about 196 pixels, within the tolerance of 8 around 200. The next 0.06
    // s carries the time to 1.04 s, when the pop-up must be gone.
    f.Run(0.98f);
    ASSERT_NE(f.world.Find("Canvas/Full"), nullptr);
    EXPECT_NEAR(ScreenAt(*popUp).y, start.y + 200, 8);
    f.Run(0.06f);
    EXPECT_EQ(f.world.Find("Canvas/Full"), nullptr);
}

// Fullness is tested once per call, and only the units with a free slot are raised:
// the rest could only be dropped, and a hit of two billion units (a high-level
// axe, a restored count) must cost the free slots, not the units. Markers follow
// the units that land, and never outnumber the pool's four.
TEST(Inventory, AHitRaisesOnlyTheUnitsThatHaveRoom) {
    // In the first row two slots are free for five units: two are raised and two markers appear.
    // With 40 free slots all 40 are raised, but the markers end at four.
    struct Case {
        int freeSlots;
        int32_t amount;
        size_t raised, markers;
    } cases[] = {{2, 5, 2, 2}, {3, INT32_MAX, 3, 3}, {40, INT32_MAX, 40, 4}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Shell f(c.freeSlots);
        ASSERT_TRUE(f.ok()) << f.error;
        f.Run(1.0f);
        f.inventory->UpdateResourceCount(ResourceType::Iron, {}, c.amount);
        EXPECT_EQ(f.stack->requests.size(), c.raised);
        EXPECT_EQ(f.stack->dropped, 0);
        EXPECT_EQ(f.stack->requests[0].piece, "Ingot");
        EXPECT_EQ(f.MarkersOut().size(), c.markers);
        // A hit that is cut short still counts as one with room: three of the five units in the
        // first row find no slot, yet no pop-up appears because the stack was not full when the
        // call began.
        EXPECT_EQ(f.world.Find("Canvas/Full"), nullptr);
    }
}

TEST(Inventory, CoinsCountAtOnceAndShowMarkersOnlyAfterTheFirstSecond) {
    Shell f;
    ASSERT_TRUE(f.ok()) << f.error;
    // A save restoring coins at start.
    f.inventory->UpdateResourceCount(ResourceType::Coin, f.inventory->transform().position(), 40);
    EXPECT_EQ(f.inventory->CoinCount(), 40);
    EXPECT_EQ(f.Label("Coin"), "40");
    EXPECT_TRUE(f.MarkersOut().empty());
    EXPECT_TRUE(f.stack->requests.empty());
    // The gem arrives at 0.9 s, too early for a marker but counted all the same, as the last check
    // shows. The further 0.1 s completes the first second, and the next three coins bring three
    // markers.
    f.Run(0.9f);
    f.inventory->UpdateResourceCount(ResourceType::Gem, {}, 1);
    EXPECT_TRUE(f.MarkersOut().empty());
    f.Run(0.1f);
    f.inventory->UpdateResourceCount(ResourceType::Coin, {}, 3);
    EXPECT_EQ(f.MarkersOut().size(), 3u);
    EXPECT_EQ(f.inventory->CoinCount(), 43);
    EXPECT_EQ(f.inventory->GetResourceAmount(ResourceType::Gem), 1);
}

// One type that is counted at once and one that goes through the stack, so both branches of the
// harvesting overload have to reject the amount. The overload without a position does accept
// negative amounts.
TEST(Inventory, AmountsOfZeroOrLessDoNothing) {
    Shell f;
    ASSERT_TRUE(f.ok()) << f.error;
    f.Run(1.0f);
    for (ResourceType type : {ResourceType::Coin, ResourceType::Wood})
        for (int amount : {0, -1, -50}) {
            f.inventory->UpdateResourceCount(type, {}, amount);
            EXPECT_EQ(f.inventory->GetResourceAmount(type), 0);
        }
    EXPECT_TRUE(f.MarkersOut().empty());
    EXPECT_TRUE(f.stack->requests.empty());
}

// Only the text is held at zero. The stored count stays negative, so later additions first have to
// make up the difference.
TEST(Inventory, LabelsShowZeroForNegativeCountsWhichKeepTheirValue) {
    Shell f;
    ASSERT_TRUE(f.ok()) << f.error;
    struct Case {
        int value;
        const char* label;
    };
    for (const Case& c : {Case{-2, "0"}, Case{1234, "1234"}, Case{0, "0"}}) {
        f.inventory->SetWoodCount(c.value);
        f.inventory->SetGemCount(c.value);
        EXPECT_EQ(f.Label("Wood"), c.label);
        EXPECT_EQ(f.Label("Gem"), c.label);
    }
    // A delivery of a piece that was never counted takes the count below zero;
    // later additions start from there.
    f.inventory->UpdateResourceCount(ResourceType::Stone, -1);
    // The second -1 shows that the first was kept: a count held at zero would end at -1 or 0, not
    // -2. Adding 3 then gives 1, where a count reset to zero would show 3.
    f.inventory->UpdateResourceCount(ResourceType::Stone, -1);
    EXPECT_EQ(f.inventory->StoneCount(), -2);
    EXPECT_EQ(f.Label("Stone"), "0");
    f.inventory->UpdateResourceCount(ResourceType::Stone, 3);
    EXPECT_EQ(f.Label("Stone"), "1");
}

// Counts are saved and shown: a sale or reward on top of the largest count, or a
// delivery below the smallest, stops at the end of the range instead of wrapping.
TEST(Inventory, CountsStopAtTheEndsOfTheirRange) {
    // The rows cover both ends of the range, and the last is a control that must not be limited:
    // -5 plus INT32_MAX fits and gives INT32_MAX - 5.
    struct Case {
        ResourceType type;
        int32_t start, amount, expected;
        bool harvest;  // through the harvesting entry (coins and gems count at once)
    } cases[] = {
        {ResourceType::Coin, INT32_MAX, 7, INT32_MAX, false},
        {ResourceType::Coin, INT32_MAX - 3, INT32_MAX, INT32_MAX, true},
        {ResourceType::Gem, INT32_MAX - 1, 1, INT32_MAX, false},
        {ResourceType::Wood, INT32_MIN, -1, INT32_MIN, false},
        {ResourceType::Stone, INT32_MIN + 1, INT32_MIN, INT32_MIN, false},
        {ResourceType::Iron, -5, INT32_MAX, INT32_MAX - 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Shell f;
        ASSERT_TRUE(f.ok()) << f.error;
        // Brings the count to the row's start by adding the difference. The count in a new Shell
        // is 0, so the subtraction stays in range even for INT32_MIN.
        f.inventory->UpdateResourceCount(c.type, c.start - f.inventory->GetResourceAmount(c.type));
        ASSERT_EQ(f.inventory->GetResourceAmount(c.type), c.start);
        // Only a coin row takes the harvesting path, so the result can be read right after the
        // call with no arrival to run.
        if (c.harvest)
            f.inventory->UpdateResourceCount(c.type, eng::Vec3{}, c.amount);
        else
            f.inventory->UpdateResourceCount(c.type, c.amount);
        EXPECT_EQ(f.inventory->GetResourceAmount(c.type), c.expected);
    }
}

// The value 9 shows the fallback for a type without an entry of its own: the Ingot template, an
// empty icon name and an amount of 0.
TEST(Inventory, TemplatesAndIconsByType) {
    Shell f;
    ASSERT_TRUE(f.ok()) << f.error;
    struct Case {
        ResourceType type;
        const char* piece;
        const char* icon;
    };
    for (const Case& c : {Case{ResourceType::Wood, "Log", ""}, Case{ResourceType::Stone, "Brick", ""},
                          Case{ResourceType::Coin, "Ingot", "coin"}, Case{ResourceType::Gem, "Ingot", "gem"},
                          Case{static_cast<ResourceType>(9), "Ingot", ""}}) {
        EXPECT_EQ(f.inventory->GetResourceTemplate(c.type).name(), c.piece);
        EXPECT_EQ(f.inventory->GetResourceSprite(c.type), c.icon);
    }
    EXPECT_EQ(f.inventory->GetResourceAmount(static_cast<ResourceType>(9)), 0);
}
