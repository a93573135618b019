// Harvesting in the village as the programs run it: the playtest script at a
// tree and a rock, and restarts while collected markers are out on the canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "PastTutorial.h"
#include "app/common/GameApp.h"
#include "app/common/HeadlessRun.h"
#include "engine/core/Log.h"
#include "game/core/TestSupport.h"
#include "game/flow/GameManager.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"

namespace {

// The answers of a console run, one JSON value a line.
std::vector<nlohmann::json> RunConsole(const std::string& script, const std::string& dataDir) {
    StartPastTheTutorial(dataDir);
    std::vector<std::string> args = {
        "stackstead-headless", "--assets", STACKSTEAD_SOURCE_DIR "/assets", "--log", "error", "--data-dir", dataDir,
        "--console",           script};
    std::istringstream in;
    std::ostringstream out;
    eng::ScopedLogCapture quiet;
    EXPECT_EQ(stackstead::RunHeadless(args, in, out), 0) << out.str();
    std::vector<nlohmann::json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        answers.push_back(nlohmann::json::parse(line, nullptr, false));
    return answers;
}

}  // namespace

TEST(Harvest, ThePlaytestFellsATreeFromAgainstItsTrunkThatGrowsBackAndSwingsThePickaxeAtARock) {
    testing_support::TempDir data;
    const auto answers = RunConsole(STACKSTEAD_SOURCE_DIR "/assets/input/harvest.console", data.path().string());
    std::vector<nlohmann::json> tree, player, values, found;
    for (const auto& a : answers) {
        ASSERT_TRUE(a.is_object() && a.value("ok", false)) << a.dump();
        if (a.value("path", "") == "Village/Forest/Tree 2/Body") tree.push_back(a["position"]);
        if (a.value("path", "") == "Player") player.push_back(a["position"]);
        if (a.contains("value")) values.push_back(a["value"]);
        if (a.contains("objects")) found.push_back(a["objects"].empty() ? nlohmann::json() : a["objects"][0]);
    }
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0], nlohmann::json::parse("[0.0, -30.0, 0.0]"));   // fallen after six swings
    EXPECT_EQ(tree[1], nlohmann::json::parse("[-26.0, 0.0, 24.0]"));  // back at its anchor
    // Felled from against its trunk: the character's and the trunk's radii apart.
    ASSERT_EQ(player.size(), 1u);
    const float dx = player[0][0].get<float>() + 26, dz = player[0][2].get<float>() - 24;
    EXPECT_LT(std::sqrt(dx * dx + dz * dz), 0.95f);

    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values[0], true);  // the tree in reach
    EXPECT_EQ(values[1], 6);     // felled with its health already full again
    EXPECT_EQ(values[2], false);
    EXPECT_LT(values[3].get<int>(), 6);  // the rock took pickaxe hits
    EXPECT_EQ(values[4], 6);             // the tree's six units landed on the back
    EXPECT_EQ(values[5], "6");
    EXPECT_EQ(values[6], "Wood");  // in the lowest slot
    EXPECT_EQ(values[7], 5);       // the pickaxe's damage at level 4
    EXPECT_EQ(values[8], 14);      // stone up to the twentieth slot
    EXPECT_EQ(values[9]["Type"], "Stone");
    EXPECT_EQ(values[9]["IsEmpty"], false);
    EXPECT_EQ(values[9]["Obj"], "Player/Mesh/Stack Point/StonePiece");

    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0]["path"], "Player/Mesh/Axe");
    EXPECT_EQ(found[0]["active"], true);
    EXPECT_EQ(found[1]["path"], "Player/Mesh/Pickaxe");
    EXPECT_EQ(found[1]["active"], true);
    EXPECT_EQ(found[2]["active"], false);                  // the axe, at the rock
    EXPECT_EQ(found[3]["path"], "Canvas/Inventory Full");  // a hit on the full stack
}

TEST(Harvest, RestartsWithMarkersOutLeaveEveryPoolAtItsAuthoredSize) {
    testing_support::TempDir data;
    stackstead::GameApp app;
    eng::ScopedLogCapture log;
    stackstead::GameOptions options;
    options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
    options.dataDir = data.path();
    std::string error;
    ASSERT_TRUE(app.Start(options, error)) << error;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(1.0f / 60);
    };
    frames(70);  // past the first second, when markers show
    auto* pool = game::ObjectPooler::GetInstance();
    ASSERT_NE(pool, nullptr);
    ASSERT_FALSE(pool->pools.empty());
    for (int restart = 1; restart <= 5; ++restart) {
        game::Inventory* inventory = game::Inventory::instance.get();
        ASSERT_NE(inventory, nullptr) << "restart " << restart;
        frames(70);
        for (int i = 0; i < 6; ++i)
            inventory->SpawnCollectedResourceUI(inventory->transform().position());
        frames(20);  // halfway up the screen when the scene goes
        game::GameManager::GetInstance()->RestartLevel();
        frames(3);
        EXPECT_EQ(game::ObjectPooler::GetInstance(), pool);
        for (const auto& p : pool->pools)
            EXPECT_EQ(pool->LiveCount(p.index), p.size) << "pool " << p.index << " after restart " << restart;
    }
    frames(70);
    for (const auto& p : pool->pools)
        for (const auto& copy : pool->poolDictionary[p.index]) {
            ASSERT_TRUE(copy);
            EXPECT_FALSE(copy->activeSelf());
            EXPECT_EQ(copy->transform.parent(), &pool->transform());
        }
}
