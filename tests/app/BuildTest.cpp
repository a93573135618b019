// Building the first property in the real village, through the console script a
// player's session follows: harvest, walk into the builder zone, stop, and watch
// the carried pieces fly in and the property rise.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ConsoleSession.h"
#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/common/HeadlessRun.h"
#include "engine/core/Log.h"
#include "game/core/TestSupport.h"

namespace {

using eng::Json;

// The quotes are part of the string, since the path has spaces and is pasted into console commands
// as one argument.
const std::string kZone = "\"Village/Property 0/Builder Zone\"";
const std::string kProperty = "\"Village/Property 0\"";

struct Session : ConsoleSession {
    // Feeds a whole script to the session's own console, so later commands see the world the
    // script left. The answers go to out and the console's status is returned; a file that does
    // not open is recorded as a failure without ending the test.
    int RunFile(const std::string& path, std::string& out) {
        std::ifstream in(path);
        EXPECT_TRUE(in) << path;
        std::ostringstream answers;
        int status = console.Run(in, answers);
        out = answers.str();
        return status;
    }
    // The position answer is an array read in the order x, y, z.
    eng::Vec3 Position(const std::string& object) {
        Json p = Ok("transform " + object)["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
};

TEST(Build, TheScriptedPlayerStopsInTheFirstZoneAndThePropertyRises) {
    Session s;
    ASSERT_TRUE(s.started);
    s.Ok("step");
    EXPECT_FALSE(s.Ok("get " + kZone + " Builder.uiGrid")["value"].is_null()) << "the zone shows its panel";

    std::string answers;
    ASSERT_EQ(s.RunFile(STACKSTEAD_SOURCE_DIR "/assets/input/build.console", answers), 0) << answers;
    // Only x and z are compared; the height difference between player and zone does not matter
    // here.
    eng::Vec3 off = s.Position("tag:Player") - s.Position(kZone);
    EXPECT_LT(std::abs(off.x), 1.2f) << "inside the zone's trigger";
    EXPECT_LT(std::abs(off.z), 1.2f);

    // The carried stack flew the pieces in: every unit was counted by the zone and
    // taken off the inventory, the stone left over stays on the back.
    const Json needs = s.Ok("get " + kZone + " Builder.levelDataHolder[0].Datas")["value"];
    // Every resource row must be filled exactly, so a piece counted twice fails as surely as one
    // that never arrived.
    for (const Json& need : needs)
        EXPECT_EQ(need["importedCount"], need["requiredCount"]) << need.dump();
    EXPECT_EQ(s.Ok("get tag:Player Inventory.woodCount")["value"], 0);
    const int stone = s.Ok("get tag:Player Inventory.stoneCount")["value"].get<int>();
    const Json slots = s.Ok("get tag:Player Stack.stackDatas")["value"];
    int carried = 0;
    // Walks all slots, empty ones included, so that i is the real slot number: a piece left in
    // slot i must be stone and must carry i as its own index.
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i]["IsEmpty"].get<bool>()) {
            ++carried;
            EXPECT_EQ(slots[i]["Type"], "Stone") << "slot " << i;
            EXPECT_EQ(slots[i]["index"], static_cast<int>(i)) << "the pile is compacted";
        }
    // The pile on the back and the inventory's count are kept apart, so they are checked against
    // each other: 5 stone held must mean 5 taken slots.
    EXPECT_EQ(carried, stone);
    EXPECT_EQ(s.Ok("get " + kProperty + " Property.level")["value"], 1);
    EXPECT_EQ(s.Ok("get \"Village/Property 0/Level 1\"")["active"], true) << "the next building popped up";
    EXPECT_EQ(s.Ok("get \"Village/Property 0/Level 0\"")["active"], false);
    EXPECT_FALSE(s.Ok("get " + kZone + " Builder.uiGrid")["value"].is_null()) << "the panel holds the next level";
}

// The playtest of a level priced in gems: gems held short of the price all go in
// and the level waits; the first wave's gems finish it on the next visit.
TEST(Build, APlaytestsGemPricedLevelTakesWhatIsHeldAndRisesWithTheWavesGems) {
    // The run gets its own data directory, and the prepared save must lie in it before the game
    // starts, as the script plays on from that state.
    testing_support::TempDir data;
    std::filesystem::create_directories(data.path());
    std::filesystem::copy_file(STACKSTEAD_SOURCE_DIR "/assets/input/gems.save.json", data.path() / "save.json");
    std::vector<std::string> args = {"stackstead-headless",
                                     "--assets",
                                     STACKSTEAD_SOURCE_DIR "/assets",
                                     "--log",
                                     "error",
                                     "--data-dir",
                                     data.path().string(),
                                     "--console",
                                     STACKSTEAD_SOURCE_DIR "/assets/input/gems.console"};
    // Standard input is empty; the commands come from the file given with --console.
    std::istringstream in;
    std::ostringstream out;
    {
        eng::ScopedLogCapture quiet;
        ASSERT_EQ(stackstead::RunHeadless(args, in, out), 0) << out.str();
    }
    std::vector<Json> values;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // Each output line must be an answer with ok set. Only answers that carry a value are
        // kept, so the indexes below follow the order of the value-giving commands in
        // gems.console; adding or moving one there shifts them.
        const Json a = Json::parse(line, nullptr, false);
        ASSERT_TRUE(a.value("ok", false)) << line;
        if (a.contains("value")) values.push_back(a["value"]);
    }
    ASSERT_EQ(values.size(), 9u) << out.str();
    // Picks the gem row by its type, so the order of the rows is free. Without such a row it gives
    // a null Json, which is why is_object is asserted before any field is read.
    auto gemRow = [](const Json& datas) {
        for (const Json& d : datas)
            if (d["Type"] == "Gem") return d;
        return Json();
    };
    const Json firstVisit = gemRow(values[0]);
    ASSERT_TRUE(firstVisit.is_object()) << "the level asks for gems: " << values[0].dump();
    EXPECT_EQ(firstVisit["importedCount"], 13);
    EXPECT_GT(firstVisit["requiredCount"].get<int>(), 13);
    // Everything but the gems is already paid in full on the first visit, so gems alone hold the
    // level back.
    for (const Json& d : values[0])
        EXPECT_TRUE(d["Type"] == "Gem" || d["importedCount"] == d["requiredCount"]) << d.dump();
    EXPECT_EQ(values[1], 0) << "every gem held went in";
    EXPECT_EQ(values[2], 1) << "the level waits for the missing gems";
    EXPECT_EQ(values[3], false) << "the first wave was won";
    const int reward = values[4].get<int>();
    // Guards the checks after it: with too small a reward the second visit could not finish the
    // level. Were the price 20 and the reward 10, 7 of the 10 would go in and 13 + 10 - 20 = 3
    // would be left, the sum tested for values[7].
    ASSERT_GE(13 + reward, firstVisit["requiredCount"].get<int>()) << "the reward covers what is missing";
    // The first visit left 0 gems, so what is held before the second is the reward alone.
    EXPECT_EQ(values[5], reward);
    EXPECT_EQ(gemRow(values[6])["importedCount"], firstVisit["requiredCount"]);
    EXPECT_EQ(values[7], 13 + reward - firstVisit["requiredCount"].get<int>());
    EXPECT_EQ(values[8], 2) << "the gems raised the house";
}

}  // namespace
