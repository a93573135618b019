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

TEST(GameData, DefaultsAreANewGame) {
    const GameData fresh;
    // The two ways to make a record differ in this field: a plain constructed one says -1, while
    // Default() says 0.
    EXPECT_EQ(fresh.waveSaveData.waveCount, -1) << "a new record has no count yet";
    EXPECT_EQ(GameData::Default().waveSaveData.waveCount, 0) << "the record a load starts from";
    EXPECT_EQ(fresh.inventorySaveData, game::InventorySaveData(0, 0, 0, 0, 5));
    // The loop below indexes 16 entries, so a shorter list has to end the test here.
    ASSERT_EQ(fresh.propertySaveData.propertyLevels.size(), 16u);
    // Entry i holds property index i - 1 at level 0: the first is (-1, 0) and the last (14, 0).
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(fresh.propertySaveData.propertyLevels[static_cast<size_t>(i)], std::make_pair(i - 1, 0));
}

TEST(GameData, EveryFieldSurvivesItsTextAndTheOrderOfTheLevelsToo) {
    // The indices are out of order on purpose. A list sorted on the way through would come back as
    // -1, 3, 14 and fail the comparison. Three entries also show that a short list is not filled
    // up to 16.
    game::PropertySaveData levels({{14, 2}, {-1, 1}, {3, std::numeric_limits<int32_t>::max()}});
    // Negative counts and the 32-bit limits must pass unchanged: the format checks the width of a
    // number, not whether the game could reach it.
    const GameData played(game::InventorySaveData(-2, 7, std::numeric_limits<int32_t>::min(), 1234, 9), levels,
                          game::WaveSaveData(12), game::PlayerStatsSaveData(3, 4, 2, true, true));
    std::string problem;
    const auto back = GameData::FromJson(played.ToJson(), problem);
    ASSERT_TRUE(back) << problem;
    EXPECT_EQ(*back, played);
    // Parsed with the JSON library alone, so the field names and the layout are checked without
    // relying on FromJson, which could share a mistake with ToJson.
    const json text = json::parse(played.ToJson());
    EXPECT_EQ(text["formatVersion"], GameData::kFormatVersion);
    EXPECT_EQ(text["playerStatsSaveData"]["onboardingComplete"], true) << "a person can read it";
}

// The first two rows are raw text. The others are the default record with one value changed or
// removed, so the fault reported can only come from that change.
TEST(GameData, AStoredTextThatFailsAnyCheckIsRefusedWithItsFault) {
    struct Case {
        std::string text;
        std::string problem;
    };
    // Edited removes a field when it is given a discarded value. Null would not do, because it is
    // a value that can be stored, and it has a row of its own below.
    const json gone = json::value_t::discarded;
    // Several rows sit right at a limit. 2147483648 and -2147483649 are one step outside 32 bits,
    // and 18446744073709551615 would turn into -1 if it were narrowed unchecked. 3.0 is refused
    // although it is whole, because it is written as a floating-point number. The default list
    // starts with index -1, so putting -1 into entry 1 makes a repeat, which is reported at the
    // second of the two.
    const Case cases[] = {
        {"{\"formatVersion\":1,", "not JSON"},
        {"[1]", "not a JSON object"},
        {Edited("/formatVersion", 2), "format version 2 is newer than this program's 1"},
        {Edited("/formatVersion", 0), "format version 0 is not this program's 1"},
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
        {Edited("/propertySaveData/propertyLevels/0", json::array({15, 0})),
         "propertySaveData.propertyLevels[0] has the property index 15, outside -1 to 14"},
        {Edited("/propertySaveData/propertyLevels/0", json::array({-2, 0})),
         "propertySaveData.propertyLevels[0] has the property index -2, outside -1 to 14"},
        {Edited("/propertySaveData/propertyLevels/1", json::array({-1, 0})),
         "propertySaveData.propertyLevels[1] repeats the property index -1"},
        {Edited("/propertySaveData/propertyLevels/2/1", 1e10),
         "propertySaveData.propertyLevels[2].level is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        EXPECT_FALSE(GameData::FromJson(c.text, problem));
        // Only the start has to match, which leaves room for details after it, such as the
        // parser's own message. A problem shorter than expected still fails.
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
    }
}

TEST(GameData, UnknownFieldsAndMissingPropertyKeysAreNoFault) {
    // The list of levels is replaced by the single pair [0, 2], so the other 15 property indices
    // are missing from the text.
    json record = json::parse(Edited("/propertySaveData/propertyLevels", json::array({{0, 2}})));
    record["note"] = "written by a later tool";
    record["waveSaveData"]["extra"] = 1;
    std::string problem;
    const auto data = GameData::FromJson(record.dump(), problem);
    ASSERT_TRUE(data) << problem;
    // Missing keys stay missing: they are not filled in with level 0. LevelOf tells the two apart
    // by returning a null pointer for an index that has no entry.
    EXPECT_EQ(data->propertySaveData.propertyLevels.size(), 1u);
    EXPECT_EQ(*data->propertySaveData.LevelOf(0), 2);
    EXPECT_EQ(data->propertySaveData.LevelOf(1), nullptr);
}

}  // namespace
