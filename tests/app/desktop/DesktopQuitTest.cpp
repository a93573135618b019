// Ctrl+C in the terminal a game was started from, and the SIGTERM of a logout,
// close the window as its close box would: the quit saves the progress first.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "VirtualDisplay.h"
#include "game/core/TestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(DesktopQuit, CtrlCAndSigtermSaveTheProgressAndEndTheProgram) {
    if (!test_display::Use()) GTEST_SKIP() << test_display::kSkip;
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        testing_support::TempDir dir;
        const fs::path data = dir.path() / "data", script = dir.path() / "coins.console";
        // The script's last answer says the coins are set; the window then waits for the player.
        std::ofstream(script) << "step 1\nset tag:Player Inventory.coinCount 777\n";
        // exec keeps the shell's process number, printed first, for the program.
        const std::string command = "sh -c 'echo $$; exec \"$0\" \"$@\"' '" + std::string(STACKSTEAD_DESKTOP_PROGRAM) +
                                    "' --size 64x64 --log warning --assets '" + STACKSTEAD_SOURCE_DIR +
                                    "/assets' --data-dir '" + data.string() + "' --console '" + script.string() +
                                    "' 2>'" + (dir.path() / "err.log").string() + "'";
        FILE* out = ::popen(command.c_str(), "r");
        ASSERT_NE(out, nullptr);
        char line[512];
        std::string lines;
        int pid = 0;
        for (int answers = -1; answers < 2 && std::fgets(line, sizeof line, out); ++answers) {
            lines += line;
            if (answers == -1) pid = std::atoi(line);
        }
        ASSERT_GT(pid, 0) << lines;
        EXPECT_NE(lines.find("777"), std::string::npos) << lines;
        ::kill(pid, signal);
        while (std::fgets(line, sizeof line, out))
            lines += line;
        const int status = ::pclose(out);
        const std::string errors = testing_support::ReadText(dir.path() / "err.log");
        ASSERT_TRUE(WIFEXITED(status)) << lines << errors;
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << lines << errors;
        const auto file = nlohmann::json::parse(testing_support::ReadText(data / "save.json"));
        const auto record = nlohmann::json::parse(file.at("GameData").get<std::string>());
        EXPECT_EQ(record["inventorySaveData"]["coinCount"], 777);
    }
}

}  // namespace
