// The same seed and the same touches must give the same game. Ten minutes of
// play (assets/input/ten-minutes.txt) run twice in one process, each from a new
// scratch data folder, and their per-second state hashes compared; the hash
// itself must see a one-bit change of any object. The comparison across
// compilers and the browser's toolchain is in scripts/test.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/GameApp.h"
#include "app/common/HeadlessRun.h"
#include "app/common/ScratchFolder.h"
#include "app/common/StateHash.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/TestSupport.h"
#include "game/persistence/GameData.h"
#include "game/resources/Inventory.h"

namespace {

namespace fs = std::filesystem;

// The options follow the program name and the assets folder, and standard input is empty. The log
// is captured for the length of the call. The error text is copied out whatever the status, so a
// caller can print it or search it; a null err drops it.
int RunHeadless(std::vector<std::string> options, std::string* err = nullptr) {
    std::vector<std::string> args = {"stackstead-headless", "--assets", STACKSTEAD_SOURCE_DIR "/assets"};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream in;
    std::ostringstream out, errText;
    eng::ScopedLogCapture quiet;
    int status = stackstead::RunHeadless(args, in, out, errText);
    if (err) *err = errText.str();
    return status;
}

// A file that cannot be opened gives an empty list, not an error, so callers check the count
// before they index.
std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Determinism : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without its folder.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(folder_.Create("stackstead-determinism", error)) << error;
    }
    fs::path File(const std::string& name) const { return folder_.path() / name; }
    stackstead::ScratchFolder folder_;
};

TEST_F(Determinism, TenMinutesTwiceGiveTheSameHashEverySecond) {
    const std::string script = STACKSTEAD_SOURCE_DIR "/assets/input/ten-minutes.txt";
    for (const char* name : {"a", "b"}) {
        const fs::path data = File(std::string(name) + "-data");
        fs::create_directories(data);
        std::string err;
        ASSERT_EQ(RunHeadless({"--seconds", "600", "--input", script, "--hashes", File(name).string(), "--data-dir",
                               data.string()},
                              &err),
                  0)
            << err;
        // Hashes of a run stuck at the first wave's result panel agree as well as
        // any and check nothing of the waves: the script must still collect each
        // reward (a moved Collect button or a retune leaves its taps on nothing).
        std::ifstream saved(data / "save.json");
        std::stringstream text;
        text << saved.rdbuf();
        std::string problem;
        std::optional<game::GameData> record =
            game::GameData::FromJson(eng::Json::parse(text.str()).at("GameData").get<std::string>(), problem);
        ASSERT_TRUE(record) << problem;
        EXPECT_GE(record->waveSaveData.waveCount, 5) << "the ten-minute script no longer wins and collects its waves";
    }
    const std::vector<std::string> a = Lines(File("a")), b = Lines(File("b"));
    ASSERT_EQ(a.size(), 600u);
    ASSERT_EQ(b.size(), 600u);
    std::set<std::string> distinct;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i], b[i]) << "the runs part at second " << i + 1;
        ASSERT_EQ(a[i].substr(0, a[i].find(' ')), std::to_string(i + 1));
        distinct.insert(a[i].substr(a[i].find(' ') + 1));
    }
    // A hash blind to the game would agree too: the state moves nearly every second.
    EXPECT_GT(distinct.size(), 590u);
}

TEST_F(Determinism, HashesRefuseWhatTheyCannotCount) {
    struct Case {
        std::vector<std::string> options;
        std::string says;
    };
    const std::string walk = STACKSTEAD_SOURCE_DIR "/assets/input/walk.txt";
    // The second case gives one script as both input and output; the third points into a folder
    // that was never made.
    const std::vector<Case> cases = {
        {{"--console", "--hashes", File("h").string()}, "--hashes does not go with --console"},
        {{"--input", walk, "--hashes", walk}, "would overwrite"},
        {{"--seconds", "1", "--hashes", (folder_.path() / "missing" / "h").string()}, "cannot write the hashes"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(RunHeadless(c.options, &err), 2) << c.says;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST_F(Determinism, OneBitOfAnyStateChangesTheHash) {
    stackstead::GameApp app;
    stackstead::GameOptions options;
    options.assets = STACKSTEAD_SOURCE_DIR "/assets";
    options.dataDir = folder_.path();
    options.scratchData = true;
    std::string error;
    eng::ScopedLogCapture quiet;
    ASSERT_TRUE(app.Start(options, error)) << error;
    app.Frame(1.0f / 60);
    eng::World& world = app.world();
    const uint64_t before = stackstead::HashGameState(world);
    EXPECT_EQ(stackstead::HashGameState(world), before) << "hashing changed the state";

    eng::GameObject* player = world.FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    const eng::Vec3 at = player->transform.localPosition();
    eng::Vec3 nudged = at;
    nudged.x = std::nextafter(at.x, 1e9f);
    player->transform.SetLocalPosition(nudged);
    EXPECT_NE(stackstead::HashGameState(world), before) << "one unit in the last place of a position";
    player->transform.SetLocalPosition(at);
    EXPECT_EQ(stackstead::HashGameState(world), before);

    auto* inventory = player->GetComponent<game::Inventory>();
    ASSERT_NE(inventory, nullptr);
    int32_t& gems = inventory->resources[game::IndexOf(game::ResourceType::Gem)].count;
    ++gems;
    EXPECT_NE(stackstead::HashGameState(world), before) << "a count";
    --gems;

    world.random.NextU32();
    EXPECT_NE(stackstead::HashGameState(world), before) << "a random draw";
    app.Quit();
}

}  // namespace
