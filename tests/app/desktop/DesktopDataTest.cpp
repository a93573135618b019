// A scripted window run, as a screenshot is taken without --data-dir: its save data
// lives in a scratch folder that is gone at exit, and the player's own data folder
// is never written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VirtualDisplay.h"
#include "game/core/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Contents(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        found.push_back(e.path());
    return found;
}

TEST(DesktopData, AScreenshotRunLeavesNoScratchFolderAndThePlayersFolderUntouched) {
    if (!test_display::Use()) GTEST_SKIP() << test_display::kSkip;
    testing_support::TempDir dir;
    const fs::path temp = dir.path() / "tmp", home = dir.path() / "home", png = dir.path() / "shot.png",
                   log = dir.path() / "run.log", touches = dir.path() / "tap.txt";
    fs::create_directories(temp);
    fs::create_directories(home);
    std::ofstream(touches) << "0.01 down 32 32\n0.02 up\n";  // starts the level: analytics are written
    std::string command = "env -u XDG_DATA_HOME TMPDIR='" + temp.string() + "' HOME='" + home.string() + "' '" +
                          STACKSTEAD_DESKTOP_PROGRAM + "' --size 64x64 --frames 3 --screenshot '" + png.string() +
                          "' --input '" + touches.string() + "' --assets '" + STACKSTEAD_SOURCE_DIR + "/assets' >'" +
                          log.string() + "' 2>&1";
    int rc = std::system(command.c_str());
    std::ifstream in(log);
    std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rc, 0) << output;
    EXPECT_TRUE(fs::exists(png)) << output;
    EXPECT_EQ(Contents(temp), std::vector<fs::path>{}) << output;
    EXPECT_EQ(Contents(home), std::vector<fs::path>{}) << output;
}

}  // namespace
