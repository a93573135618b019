// Trading in the real village, through the console script a player's session
// follows: mine iron, sell it at the merchant, buy one axe level at the blacksmith.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/TestSupport.h"
#include "game/core/Tool.h"

namespace {

using eng::Json;

struct Session {
    testing_support::TempDir data;
    eng::ScopedLogCapture quiet;
    stackstead::GameApp app;
    stackstead::Console console{app, 1.0f / 60};
    bool started = false;
    std::map<std::string, Json> answers;  // by the command, without its comment

    Session() {
        stackstead::GameOptions options;
        options.assets = STACKSTEAD_SOURCE_DIR "/assets";
        options.dataDir = data.path();
        std::string error;
        started = app.Start(options, error);
        EXPECT_TRUE(started) << error;
    }
    Json Ok(const std::string& line) {
        Json j = Json::parse(console.Execute(line), nullptr, false);
        EXPECT_EQ(j.value("ok", false), true) << line << " → " << j.dump();
        return j;
    }
    // Runs the script a line at a time, keeping each answer under its command; a
    // command asked twice keeps its last answer.
    void RunFile(const std::string& path) {
        std::ifstream in(path);
        ASSERT_TRUE(in) << path;
        for (std::string line; std::getline(in, line);) {
            const std::string answer = console.Execute(line);
            if (answer.empty()) continue;
            const Json j = Json::parse(answer, nullptr, false);
            ASSERT_EQ(j.value("ok", false), true) << line << " → " << answer;
            std::string command = line.substr(0, line.find('#'));
            command.erase(command.find_last_not_of(' ') + 1);
            answers[command] = j;
        }
    }
    int Number(const std::string& text) { return std::stoi(text.substr(1)); }
};

TEST(Trade, TheScriptedPlayerSellsIronAndBuysAnAxeLevel) {
    Session s;
    ASSERT_TRUE(s.started);
    const int price = s.Ok("get Player/Mesh/Axe Axe.prices[1]")["value"].get<int>();
    const int power = s.Ok("get Player/Mesh/Axe Axe.axePowers[1]")["value"].get<int>();
    const int speedStep = s.Ok("get Player/Mesh/Axe Axe.axeSpeeds[1]")["value"].get<int>();
    s.RunFile(STACKSTEAD_SOURCE_DIR "/assets/input/trade.console");
    if (::testing::Test::HasFatalFailure()) return;

    // Two sales at the label's price: the coins paid are the coins shown.
    const int taken = s.Number(s.answers.at("get \"Canvas/Merchant Panel/Iron/Required\" Text.text")["value"]);
    const int shown = s.Number(s.answers.at("get \"Canvas/Merchant Panel/Iron/Gold\" Text.text")["value"]);
    const int mined = s.answers.at("get tag:Player Inventory.ironCount")["value"].get<int>();
    ASSERT_GE(mined, 2 * taken) << "enough iron mined for two sales";
    EXPECT_EQ(s.Ok("get tag:Player Inventory.ironCount")["value"], mined - 2 * taken);
    EXPECT_EQ(s.answers.at("get \"Canvas/Blacksmith Panel/Axe/Price\" Text.text")["value"], std::to_string(price));

    EXPECT_EQ(s.Ok("get tag:Player Inventory.coinCount")["value"], 2 * shown - price);
    EXPECT_EQ(s.Ok("get Player/Mesh/Axe Axe.level")["value"], 1);
    EXPECT_EQ(s.Ok("get Player/Mesh/Axe Weapon.damage")["value"], power);
    eng::GameObject* mesh = s.app.world().Find("Player/Mesh");
    ASSERT_NE(mesh, nullptr);
    EXPECT_FLOAT_EQ(mesh->GetComponent<eng::Animator>()->GetFloat(game::Tool::strChopping),
                    game::Tool::GetSpeedByIndex(speedStep))
        << "the axe chops at its new speed";
}

}  // namespace
