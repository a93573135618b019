/*
 * Checks how tools are priced and upgraded: the rounding rule, the tables that grow past their
 * authored end, and a full upgrade on an object in a world. Tool::Entry is tested on plain vectors
 * because it extends the list it is given. ToolFixture then puts a RecordingTool beside a
 * CountingEffect, so an upgrade can be followed through the overridden setter to the stored level,
 * the effect and the haptic impulse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameMath.h"
#include "game/core/IUpgradeEffect.h"
#include "game/core/Services.h"
#include "game/core/Tool.h"

using game::RoundHalfToEven;
using game::Tool;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Out-of-range values clamp to the
// nearest end and NaN gives 0, because converting such floats directly to int32_t is undefined in
// C++.
TEST(RoundHalfToEven, NearestWithHalvesToEvenAndSaturatingEnds) {
    struct Case {
        float value;
        int32_t expected;
    };
    // The nextafter rows are the floats just below and above 2.5; they are not ties and must go to
    // 2 and 3.
    const Case cases[] = {
        {2.5f, 2},
        {3.5f, 4},
        {0.5f, 0},
        {1.5f, 2},
        {-2.5f, -2},
        {-3.5f, -4},
        {-0.5f, 0},
        {std::nextafter(2.5f, 0.0f), 2},
        {std::nextafter(2.5f, 3.0f), 3},
        {14.4f, 14},
        {16.8f, 17},
        {-16.8f, -17},
        {4200001.5f, 4200002},  // floats here are half-spaced: ties are real
        {4200002.5f, 4200002},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, kMax},
        {3e9f, kMax},
        {std::numeric_limits<float>::infinity(), kMax},
        {-2147483648.0f, kMin},
        {-3e9f, kMin},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundHalfToEven(c.value), c.expected) << "value " << c.value;
}

// Entry `index` of an authored table, and the table after the lookup.
TEST(ToolTable, GrowsPastItsAuthoredEnd) {
    struct Case {
        const char* what;
        std::vector<int32_t> authored;
        Tool::Growth factor;
        int64_t index;
        int32_t expected;
        std::vector<int32_t> after;
    };
    // Price growth triples the last entry, and table growth multiplies it by 1.2 and rounds. Each
    // step starts from the rounded entry before it: 12 gives 14.4 and so 14, then 16.8 and so 17,
    // then 20.4 and so 20.
    const Tool::Growth p = Tool::kPriceGrowth;
    const Tool::Growth t = Tool::kTableGrowth;
    // A list with fewer than two entries is first padded with ones. Growth stops once an entry
    // would repeat: 1 × 1.2 rounds back to 1, so index 1000000 is answered without adding a single
    // entry.
    const Case cases[] = {
        {"price inside the table", {10, 30}, p, 1, 30, {10, 30}},
        {"price one past the end", {10, 30}, p, 2, 90, {10, 30, 90}},
        {"price two past the end", {10, 30}, p, 3, 270, {10, 30, 90, 270}},
        {"authored entries are read, not grown", {10, 30, 7}, p, 2, 7, {10, 30, 7}},
        {"empty prices are padded with ones", {}, p, 1, 1, {1, 1}},
        {"padded prices grow", {}, p, 2, 3, {1, 1, 3}},
        {"one entry is padded first", {25}, t, 2, 1, {25, 1}},
        {"power table", {10, 12}, t, 3, 17, {10, 12, 14, 17}},
        {"capacity table", {10, 12}, t, 4, 20, {10, 12, 14, 17, 20}},
        {"25 grows to 30", {5, 25}, t, 2, 30, {5, 25, 30}},
        {"30 grows to 36", {5, 30}, t, 2, 36, {5, 30, 36}},
        {"4 × 1.2 = 4.8 rounds up", {1, 2, 3, 4}, t, 4, 5, {1, 2, 3, 4, 5}},
        // Past 2^24 a float holds only every other integer: 4200001.2 was read as
        // 4200001.5 and went to 4200002.
        {"exact past 2^24, rounding down", {1, 3500001}, t, 2, 4200001, {1, 3500001, 4200001}},
        {"exact past 2^24, rounding up", {1, 3500004}, t, 2, 4200005, {1, 3500004, 4200005}},
        {"a table of ones stays at one", {1, 1}, t, 1000000, 1, {1, 1}},
        // 715827882 × 3 is 2^31 - 2; in single precision it was 715827904, whose
        // triple passed 2^31 and saturated one level early.
        {"a price just below the top is exact", {1, 715827882}, p, 2, 2147483646, {1, 715827882, 2147483646}},
        {"a price past the int range saturates", {1, 715827882}, p, 3, kMax, {1, 715827882, 2147483646, kMax}},
        {"a saturated price stays", {1, kMax}, p, 50, kMax, {1, kMax}},
        {"a negative table saturates low", {1, -1000000000}, p, 2, kMin, {1, -1000000000, kMin}},
    };
    for (const Case& c : cases) {
        // Entry grows the list it is passed, so it works on a copy that is then compared with the
        // expected table.
        std::vector<int32_t> list = c.authored;
        EXPECT_EQ(Tool::Entry(list, c.index, c.factor), c.expected) << c.what;
        EXPECT_EQ(list, c.after) << c.what;
    }
}

// Levels 0, the authored end, one past it, 20 and 100 of a price table and a
// power table. Prices pass 2^24 at level 16 and 2^31 at level 20; the power table
// passes 2^24 near level 60 and must still be exact at level 100.
TEST(ToolTable, LevelsFromTheStartToFarPastTheEnd) {
    struct Case {
        std::vector<int32_t> authored;
        Tool::Growth growth;
        int64_t level;
        int32_t expected;
    };
    // 3^19 is 1162261467 and still fits, while 3^20 is 3486784401 and does not, so prices from
    // level 20 on read the cap.
    const Case cases[] = {
        {{1, 3}, Tool::kPriceGrowth, 0, 1},
        {{1, 3}, Tool::kPriceGrowth, 1, 3},
        {{1, 3}, Tool::kPriceGrowth, 2, 9},
        {{1, 3}, Tool::kPriceGrowth, 16, 43046721},  // 3^16; a float read 43046720
        {{1, 3}, Tool::kPriceGrowth, 19, 1162261467},
        {{1, 3}, Tool::kPriceGrowth, 20, kMax},
        {{1, 3}, Tool::kPriceGrowth, 100, kMax},
        {{10, 12}, Tool::kTableGrowth, 0, 10},
        {{10, 12}, Tool::kTableGrowth, 1, 12},
        {{10, 12}, Tool::kTableGrowth, 2, 14},
        {{10, 12}, Tool::kTableGrowth, 20, 372},
        {{10, 12}, Tool::kTableGrowth, 100, 802187438},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> list = c.authored;
        EXPECT_EQ(Tool::Entry(list, c.level, c.growth), c.expected)
            << "level " << c.level << " of a table from " << c.authored[0] << ", " << c.authored[1];
    }
}

TEST(ToolTable, FarPastTheEndEveryTableEndsAtAFixedEntry) {
    // The level comes from a save; it must not make the table take all memory.
    std::vector<int32_t> prices{10, 30};
    // The index is one past the int32_t range, as it is when a tool at the highest level asks for
    // its next entry; this is why indexes are 64-bit.
    EXPECT_EQ(Tool::Entry(prices, int64_t{kMax} + 1, Tool::kPriceGrowth), kMax);
    // Tripling from 30 hits the cap after 17 steps, so the list ends at 19 entries however large
    // the index is.
    EXPECT_LT(prices.size(), 40u);
    std::vector<int32_t> powers{3, 4};
    EXPECT_EQ(Tool::Entry(powers, int64_t{kMax} + 1, Tool::kTableGrowth), kMax);
    EXPECT_LT(powers.size(), 200u);
    // Each entry must exceed the last, or the table would freeze early, as one ending in 2 does
    // because 2.4 rounds back to 2. From 4 the entries go 5, 6, 7, 8, 10.
    for (size_t i = 1; i < powers.size(); ++i)
        ASSERT_GT(powers[i], powers[i - 1]) << "entry " << i;
}

TEST(ToolTable, NegativeIndexReadsTheFirstEntryAndSaysSo) {
    eng::ScopedLogCapture log;
    std::vector<int32_t> prices{10, 30};
    EXPECT_EQ(Tool::Entry(prices, -3, Tool::kPriceGrowth), 10);
    ASSERT_EQ(log.sink.lines.size(), 1u);
    EXPECT_EQ(log.sink.lines[0].level, eng::LogLevel::Error);
    EXPECT_NE(log.sink.lines[0].text.find("-3"), std::string::npos) << log.sink.lines[0].text;
}

TEST(ToolTable, SpeedSteps) {
    // Steps 1 to 3 add a quarter each to 1; the negative step gets the same speed as step 0.
    const std::pair<int32_t, float> cases[] = {{0, 2.0f}, {1, 1.25f}, {2, 1.5f}, {3, 1.75f}, {4, 2.0f}, {-1, 2.0f}};
    for (auto [step, speed] : cases)
        EXPECT_EQ(Tool::GetSpeedByIndex(step), speed) << "step " << step;
}

// A tool as the axe and the stack are: its own setter around the base one.
class RecordingTool : public Tool {
public:
    // Values in the order the setter received them. An empty list shows that an upgrade stopped
    // before reaching it.
    std::vector<int32_t> setTo;
    void SetLevel(int32_t value) override {
        setTo.push_back(value);
        Tool::SetLevel(value);
    }
};

// Being both a component and an upgrade effect, it can sit on the object and also be assigned to
// the tool's stack.
class CountingEffect : public eng::Component, public game::IUpgradeEffect {
public:
    int played = 0;
    void PlayUpgradeParticle() override { ++played; }
};

// The services are built on the folder's path, so dir comes first. Destruction runs in reverse:
// the world goes before the services, and the folder goes last.
struct ToolFixture : ::testing::Test {
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    RecordingTool* tool = nullptr;
    CountingEffect* effect = nullptr;

    void SetUp() override {
        eng::GameObject* go = world.CreateObject("Player");
        effect = go->AddComponent<CountingEffect>();
        tool = go->AddComponent<RecordingTool>();
        tool->prices = {10, 30};
        tool->stack = effect;
        // Switched on explicitly because the tests count the impulses.
        game::GetServices().haptics.SetEnabled(true);
    }
};

// NextPrice reads the entry at level + 1, so level 0 gives the authored 30 and level 1 gives 30 ×
// 3 = 90. At kMax that sum has to be computed in 64 bits.
TEST_F(ToolFixture, NextPriceAtLevelZeroTheLastAuthoredLevelAndFarPast) {
    EXPECT_EQ(tool->NextPrice(), 30);
    tool->level = 1;
    EXPECT_EQ(tool->NextPrice(), 90);
    tool->level = kMax;  // its next level is past the int range, and so is the price
    EXPECT_EQ(tool->NextPrice(), kMax);
    EXPECT_LT(tool->prices.size(), 40u);
}

// A level is the last when its next price is saturated. Level 18 leads to 3^19, which fits, and
// level 19 leads to 3^20, which does not.
TEST_F(ToolFixture, TheLevelBeforeASaturatedPriceIsTheLast) {
    tool->prices = {1, 3};
    const std::pair<int32_t, bool> cases[] = {{0, false}, {18, false}, {19, true}, {100, true}};
    for (auto [level, last] : cases) {
        tool->level = level;
        EXPECT_EQ(tool->IsLastLevel(), last) << "level " << level;
    }
}

TEST_F(ToolFixture, UpgradeGoesThroughTheOverriddenSetterWithEffectAndHaptic) {
    tool->Upgrade();
    tool->Upgrade();
    EXPECT_EQ(tool->setTo, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(tool->level, 2);
    EXPECT_EQ(tool->NextPrice(), 270);
    EXPECT_EQ(effect->played, 2);
    EXPECT_EQ(game::GetServices().haptics.TakeImpulses(),
              (std::vector<game::HapticType>{game::HapticType::Success, game::HapticType::Success}));
}

TEST_F(ToolFixture, SetLevelWithoutAStackOnlyStoresAndBuzzes) {
    tool->stack = nullptr;
    tool->SetLevel(4);
    EXPECT_EQ(tool->level, 4);
    // The effect component is still on the same object, so this shows that the tool plays only
    // what its stack refers to.
    EXPECT_EQ(effect->played, 0);
    EXPECT_EQ(game::GetServices().haptics.TakeImpulses().size(), 1u);
}

// Adding 1 to kMax would overflow a signed integer, which is undefined, so Upgrade must stop
// before the setter, leave the level as it is and log one error.
TEST_F(ToolFixture, UpgradeAtTheTopOfTheIntRangeRefusesToWrap) {
    eng::ScopedLogCapture log;
    tool->level = kMax;
    tool->Upgrade();
    EXPECT_EQ(tool->level, kMax);
    EXPECT_TRUE(tool->setTo.empty());
    ASSERT_EQ(log.sink.lines.size(), 1u);
    EXPECT_EQ(log.sink.lines[0].level, eng::LogLevel::Error);
}

}  // namespace
