// The save record's text: what it keeps, and every way a stored text is refused.

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "PersistenceSupport.h"
#include "game/persistence/GameData.h"

namespace {

using game::GameData;
using nlohmann::json;
using persistencetest::Edited;

// A default-constructed record and Default() differ in the wave count, -1 against 0, so the two
// cannot stand in for each other.
TEST(GameData, DefaultsAreANewGame) {
    const GameData fresh;
    EXPECT_EQ(fresh.waveSaveData.waveCount, -1) << "a new record has no count yet";
    EXPECT_EQ(GameData::Default().waveSaveData.waveCount, 0) << "the record a load starts from";
    EXPECT_EQ(fresh.inventorySaveData, game::InventorySaveData(0, 0, 0, 0, 5));
    // Stops the test on a wrong size, because the loop below indexes sixteen entries.
    ASSERT_EQ(fresh.propertySaveData.propertyLevels.size(), 16u);
    // Property indices start at -1, one below the list position: position 0 holds (-1, 0) and
    // position 15 holds (14, 0).
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fresh.propertySaveData.propertyLevels[static_cast<size_t>(i)], std::make_pair(i - 1, 0));
}

TEST(GameData, EveryFieldSurvivesItsTextAndTheOrderOfTheLevelsToo) {
    // The indices 14, -1, 3 are out of order on purpose, so sorting them on the way through would
    // fail the comparison. The delivered counts include a zero and a property with an empty list,
    // neither of which may be dropped.
    game::PropertySaveData levels({{14, 2}, {-1, 1}, {3, std::numeric_limits<int32_t>::max()}},
                                  {{3, {{game::ResourceType::Stone, 4}, {game::ResourceType::Coin, 0}}}, {-1, {}}});
    // Negative counts and the smallest 32-bit value have to survive as well: inventory counts are
    // not clamped at zero.
    const GameData played(game::InventorySaveData(-2, 7, std::numeric_limits<int32_t>::min(), 1234, 9), levels,
                          game::WaveSaveData(12), game::PlayerStatsSaveData(3, 4, 2, true, true));
    std::string problem;
    const auto back = GameData::FromJson(played.ToJson(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, played);
    // Parsed apart from FromJson, because a key renamed in both the writer and the reader would
    // still pass the round trip above.
    const json text = json::parse(played.ToJson());
    EXPECT_EQ(text["formatVersion"], GameData::kFormatVersion);
    EXPECT_EQ(text["playerStatsSaveData"]["onboardingComplete"], true) << "a person can read it";
}

// A record as saved files hold it: each count is read into its own resource, and
// the text written back is the same, byte for byte.
TEST(GameData, ASavedTextReadsEachCountIntoItsResourceAndWritesBackTheSameBytes) {
    // The counts all differ, so two swapped resources would show. In deliveredCounts,
    // [1,[[0,9],[3,4]]] gives property 1 nine of resource 0 and four of resource 3.
    const std::string saved =
        R"({"formatVersion":2,"inventorySaveData":{"woodCount":1,"stoneCount":2,"ironCount":3,"coinCount":40,)"
        R"("gemCount":-5},"propertySaveData":{"propertyLevels":[[-1,1],[0,2],[1,0],[2,0],[3,0],[4,0],[5,0],[6,0],)"
        R"([7,0],[8,0],[9,0],[10,0],[11,0],[12,0],[13,0],[14,0]],"deliveredCounts":[[1,[[0,9],[3,4]]]]},)"
        R"("waveSaveData":{"waveCount":3},"playerStatsSaveData":{"pickaxeLevel":1,"axeLevel":2,"stackLevel":0,)"
        R"("onboardingComplete":true,"buttonOnboarded":false}})";
    std::string problem;
    const auto read = GameData::FromJson(saved, problem);
    ASSERT_TRUE(read) << problem;
    // Checked by resource before the text is written back: if reading and writing swapped the same
    // two counts, the bytes would still match.
    const game::InventorySaveData& counts = read->inventorySaveData;
    const std::pair<game::ResourceType, int32_t> expected[] = {{game::ResourceType::Wood, 1},
                                                               {game::ResourceType::Stone, 2},
                                                               {game::ResourceType::Iron, 3},
                                                               {game::ResourceType::Coin, 40},
                                                               {game::ResourceType::Gem, -5}};
    for (const auto& [type, count] : expected)
        EXPECT_EQ(counts[type], count) << static_cast<int>(type);
    // Comparing bytes also fixes the order of the keys and the absence of spaces, which a
    // comparison of parsed values would miss.
    EXPECT_EQ(read->ToJson(), saved);
}

TEST(GameData, AStoredTextThatFailsAnyCheckIsRefusedWithItsFault) {
    // The problem is the expected start of the message, not necessarily the whole of it.
    struct Case {
        std::string text;
        std::string problem;
        bool newer = false;  // not a fault of the text: only too new to read
    };
    // A discarded value marks a field to be taken out of the record, as the "is missing" faults
    // expect; null would not do, since it is a value of its own and is refused as "not an
    // integer".
    const json gone = json::value_t::discarded;
    // A well-formed list, [[2,[[0,9],[1,0]]]]. The last case uses its one entry twice, so the
    // repeated index is the only fault.
    const json delivered = json::array({json::array({2, json::array({json::array({0, 9}), json::array({1, 0})})})});
    // Most cases change one place in a record, so the message must name that place. The numbers
    // sit just past the limits: 2147483648 is one above the largest 32-bit integer and -2147483649
    // one below the smallest. 18446744073709551615 would turn into -1 if it were narrowed to a
    // signed 64-bit value before the range check. 3.0 and 1e10 are refused for being
    // floating-point, whatever their size.
    const Case cases[] = {
        {"{\"formatVersion\":1,", "not JSON"},
        {"[1]", "not a JSON object"},
        {Edited("/formatVersion", 3), "format version 3 is newer than this program's 2", true},
        {Edited("/formatVersion", 0), "format version 0 is not this program's 2"},
        {Edited("/formatVersion", gone), "formatVersion is missing"},
        {Edited("/waveSaveData", gone), "waveSaveData is missing"},
        {Edited("/playerStatsSaveData", 3), "playerStatsSaveData is not an object"},
        {Edited("/inventorySaveData/gemCount", gone), "inventorySaveData.gemCount is missing"},
        {Edited("/inventorySaveData/woodCount", "3"), "inventorySaveData.woodCount is not an integer"},
        {Edited("/inventorySaveData/woodCount", 3.0), "inventorySaveData.woodCount is not an integer"},
        {Edited("/inventorySaveData/coinCount", 2147483648LL), "inventorySaveData.coinCount is not a 32-bit integer"},
        {Edited("/inventorySaveData/coinCount", -2147483649LL), "inventorySaveData.coinCount is not a 32-bit integer"},
        {Edited("/inventorySaveData/coinCount", 18446744073709551615ULL),
         "inventorySaveData.coinCount is not a 32-bit integer"},
        {Edited("/waveSaveData/waveCount", nullptr), "waveSaveData.waveCount is not an integer"},
        {Edited("/playerStatsSaveData/buttonOnboarded", 1), "playerStatsSaveData.buttonOnboarded is not true or false"},
        {Edited("/propertySaveData/propertyLevels", json::object()), "propertySaveData.propertyLevels is not a list"},
        {Edited("/propertySaveData/propertyLevels/3", json::array({2})),
         "propertySaveData.propertyLevels[3] is not an [index, level] pair"},
        {Edited("/propertySaveData/propertyLevels/1", json::array({-1, 0})),
         "propertySaveData.propertyLevels[1] repeats the property index -1"},
        {Edited("/propertySaveData/propertyLevels/2/1", 1e10),
         "propertySaveData.propertyLevels[2].level is not an integer"},
        {Edited("/propertySaveData/deliveredCounts", gone), "propertySaveData.deliveredCounts is missing"},
        {Edited("/propertySaveData/deliveredCounts", json::object()), "propertySaveData.deliveredCounts is not a list"},
        {Edited("/propertySaveData/deliveredCounts", json::array({json::array({2, 9})})),
         "propertySaveData.deliveredCounts[0] is not an [index, [[resource, count], ...]] pair"},
        {Edited("/propertySaveData/deliveredCounts", json::array({json::array({2, json::array({9})})})),
         "propertySaveData.deliveredCounts[0][0] is not a [resource, count] pair"},
        {Edited("/propertySaveData/deliveredCounts", json::array({json::array({2, json::array({{5, 1}})})})),
         "propertySaveData.deliveredCounts[0][0].resource 5 is not a resource"},
        {Edited("/propertySaveData/deliveredCounts", json::array({json::array({2, json::array({{0, -1}})})})),
         "propertySaveData.deliveredCounts[0][0].count is negative"},
        {Edited("/propertySaveData/deliveredCounts", json::array({json::array({2, json::array({{0, 2147483648LL}})})})),
         "propertySaveData.deliveredCounts[0][0].count is not a 32-bit integer"},
        {Edited("/propertySaveData/deliveredCounts", json::array({delivered[0], delivered[0]})),
         "propertySaveData.deliveredCounts[1] repeats the property index 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        // Starts as the opposite of the expected answer, so the check below passes only if
        // FromJson sets the flag, for ordinary faults too.
        bool newer = !c.newer;
        EXPECT_FALSE(GameData::FromJson(c.text, problem, &newer));
        // Compares only the leading part, which leaves room for further detail after it; a message
        // shorter than expected still fails.
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
        EXPECT_EQ(newer, c.newer);
    }
}

TEST(GameData, AVersionOneRecordLoadsWithNothingDelivered) {
    json record = json::parse(Edited("/formatVersion", 1));
    // Version 1 may lack this field, while the same gap in a version 2 record is refused in the
    // cases above.
    record["propertySaveData"].erase("deliveredCounts");
    // List position 3 belongs to property 2, because the indices begin at -1; hence LevelOf(2)
    // below.
    record["propertySaveData"]["propertyLevels"][3][1] = 2;
    std::string problem;
    const auto data = GameData::FromJson(record.dump(), problem);
    ASSERT_TRUE(data) << problem;
    EXPECT_EQ(*data->propertySaveData.LevelOf(2), 2);
    EXPECT_TRUE(data->propertySaveData.deliveredCounts.empty());
}

TEST(GameData, UnknownFieldsAndMissingOrForeignPropertyKeysAreNoFault) {
    // Indices past -1 to 14 are a later village's properties, kept as they are.
    json record = json::parse(Edited("/propertySaveData/propertyLevels", json::array({{0, 2}, {15, 1}, {-2, 3}})));
    // Unknown keys are tried at the top level and inside a section, since either could be checked
    // on its own.
    record["note"] = "written by a later tool";
    record["waveSaveData"]["extra"] = 1;
    std::string problem;
    const auto data = GameData::FromJson(record.dump(), problem);
    ASSERT_TRUE(data) << problem;
    // Still three entries: properties absent from the text are not filled in with level 0.
    EXPECT_EQ(data->propertySaveData.propertyLevels.size(), 3u);
    EXPECT_EQ(*data->propertySaveData.LevelOf(0), 2);
    EXPECT_EQ(*data->propertySaveData.LevelOf(15), 1);
    EXPECT_EQ(*data->propertySaveData.LevelOf(-2), 3);
    // An absent property gives a null pointer, not level 0, so callers must test the result before
    // dereferencing it.
    EXPECT_EQ(data->propertySaveData.LevelOf(1), nullptr);
}

}  // namespace
