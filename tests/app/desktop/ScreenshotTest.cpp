// The window program run as a person would see it, on the virtual display: the
// main menu over the village, then the in-game interface after a tap. Where the
// controls are is asked of the same scene laid out at the same size.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

#include "VirtualDisplay.h"
#include "app/PastTutorial.h"
#include "app/common/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TestSupport.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool Load(const std::string& path) {
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!data) return false;
        rgb.assign(data, data + static_cast<size_t>(width) * height * 3);
        stbi_image_free(data);
        return true;
    }
    // Pixel (x, y) with y up from the bottom, as the game's screen points are.
    const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(height - 1 - y) * width + x) * 3]; }
    // The share of pixels of a screen rectangle that pass `test`.
    template <class F>
    double Share(eng::Rect r, F test) const {
        int n = 0, hits = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(height, int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(width, int(r.x + r.width)); ++x) {
                ++n;
                hits += test(At(x, y)) ? 1 : 0;
            }
        return n ? double(hits) / n : 0;
    }
};

bool Near(const unsigned char* p, int r, int g, int b, int tolerance) {
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}
// Grass: green well above red and blue, whatever the light.
bool Grass(const unsigned char* p) { return p[1] > p[0] + 25 && p[1] > p[2] + 25; }

// Where the controls are on a screen of the test's size, from the scene itself.
struct Layout {
    eng::Rect title, pause;
    Layout() {
        testing_support::TempDir data;
        eng::ScopedLogCapture quiet;
        stackstead::GameApp app;
        stackstead::GameOptions options;
        options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
        options.dataDir = data.path();
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        std::string error;
        EXPECT_TRUE(app.Start(options, error)) << error;
        app.Frame(1.0f / 60);
        eng::Vec2 screen{kWidth, kHeight};
        auto rectOf = [&](const char* path) {
            eng::GameObject* go = app.world().Find(path);
            EXPECT_NE(go, nullptr) << path;
            return go ? go->GetComponent<eng::RectTransform>()->GetScreenRect(screen) : eng::Rect{};
        };
        title = rectOf("Screens/MainMenu/Title");
        // The game interface is hidden on the menu; its layout is there all the same.
        for (eng::GameObject* ui = app.world().Find("Screens"); ui;) {
            for (eng::Transform* child : ui->transform.children())
                if (child->gameObject().name == "GameUI") child->gameObject().SetActive(true);
            break;
        }
        pause = rectOf("Screens/GameUI/PauseButton");
        app.Quit();
    }
};

class Screenshot : public testing::Test {
protected:
    void SetUp() override {
        if (!test_display::Use()) GTEST_SKIP() << test_display::kSkip;
    }
    // Runs the program for `frames` frames with an optional touch script; false
    // with the program's output when it fails.
    bool Take(const std::string& name, int frames, const std::string& script, Picture& picture) {
        std::filesystem::path png = dir.path() / (name + ".png"), log = dir.path() / (name + ".log");
        std::string command = std::string("'") + STACKSTEAD_DESKTOP_PROGRAM + "' --size " + std::to_string(kWidth) +
                              "x" + std::to_string(kHeight) + " --frames " + std::to_string(frames) +
                              " --screenshot '" + png.string() + "' --data-dir '" + (dir.path() / "data").string() +
                              "' --assets '" + STACKSTEAD_SOURCE_DIR + "/assets'";
        if (!script.empty()) {
            std::filesystem::path input = dir.path() / (name + ".txt");
            std::ofstream(input) << script;
            command += " --input '" + input.string() + "'";
        }
        command += " >'" + log.string() + "' 2>&1";
        int rc = std::system(command.c_str());
        std::ifstream in(log);
        std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(rc, 0) << output;
        EXPECT_TRUE(picture.Load(png.string())) << "no picture at " << png << "\n" << output;
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        return rc == 0 && picture.width == kWidth && picture.height == kHeight;
    }
    testing_support::TempDir dir;
};

TEST_F(Screenshot, TheMenuOverTheVillageThenTheGameInterfaceAfterATap) {
    // Past the tutorial: a new game's intro tour would hold the tap back.
    StartPastTheTutorial(dir.path() / "data");
    Layout layout;
    ASSERT_GT(layout.title.width, 0);
    ASSERT_GT(layout.pause.width, 0);
    Picture menu;
    ASSERT_TRUE(Take("menu", 20, "", menu));

    // The village: grass over much of the lower half, and a picture, not one colour.
    eng::Rect lower{0, 0, kWidth, kHeight / 2.0f};
    EXPECT_GT(menu.Share(lower, Grass), 0.3);
    const unsigned char* first = menu.At(0, 0);
    EXPECT_GT(menu.Share({0, 0, kWidth, kHeight},
                         [&](const unsigned char* p) { return !Near(p, first[0], first[1], first[2], 8); }),
              0.2);

    // The title is written in its own colour (1, 0.95, 0.7) where the menu puts it.
    auto titleInk = [](const unsigned char* p) { return Near(p, 255, 242, 178, 6); };
    EXPECT_GT(menu.Share(layout.title, titleInk), 0.03);
    auto pauseBlue = [](const unsigned char* p) { return Near(p, 51, 140, 230, 10); };
    EXPECT_LT(menu.Share(layout.pause, pauseBlue), 0.05);

    // A tap in the middle, once a new game's intro tour (5.5 s) is over, starts the
    // level: the title goes, the pause button shows.
    Picture playing;
    ASSERT_TRUE(Take("playing", 400, "6 down 270 400\n6.1 up\n", playing));
    EXPECT_LT(playing.Share(layout.title, titleInk), 0.005);
    EXPECT_GT(playing.Share(layout.pause, pauseBlue), 0.5);
    EXPECT_GT(playing.Share(lower, Grass), 0.3);
}

// The window program with a console script: its exit status, standard output and the log.
struct ConsoleRun {
    int status = -1;
    std::string answers, log;
};

ConsoleRun PlayConsole(const std::filesystem::path& dir, const std::string& script, const std::string& options) {
    std::filesystem::path file = dir / "play.console", out = dir / "answers.txt", log = dir / "play.log";
    std::ofstream(file) << script;
    std::string command = std::string("'") + STACKSTEAD_DESKTOP_PROGRAM + "' --size " + std::to_string(kWidth) + "x" +
                          std::to_string(kHeight) + " --console '" + file.string() + "' --data-dir '" +
                          (dir / "data").string() + "' --assets '" + STACKSTEAD_SOURCE_DIR + "/assets' " + options +
                          " >'" + out.string() + "' 2>'" + log.string() + "'";
    ConsoleRun run;
    int rc = std::system(command.c_str());
    run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    run.answers = read(out);
    run.log = read(log);
    return run;
}

TEST_F(Screenshot, FromTheMapsEdgeLookingOutwardNothingIsMissing) {
    // The camera looks the way up the screen walks: fifteen seconds of it from the
    // spawn point end held at the village's north-east edge, facing out. Only the
    // last of the 900 frames is looked at, so only it is drawn (drawn or not, the
    // frames before make the same picture: FramesLeftUndrawnEndInTheSamePicture).
    // The touches fall on the frames a touch script's 0.2, 0.3, 0.6, 0.7 and 14.5 s do.
    std::string png = (dir.path() / "edge.png").string();
    ConsoleRun run = PlayConsole(dir.path(),
                                 "step 12\ntouch down 270 400\nstep 6\ntouch up\nstep 18\ntouch down 270 450\n"
                                 "step 6\ntouch move 270 700\nstep 828\ntouch up\nstep 30\n",
                                 "--draw pictures --screenshot '" + png + "'");
    ASSERT_EQ(run.status, 0) << run.log << run.answers;
    Picture edge;
    ASSERT_TRUE(edge.Load(png)) << run.log;
    ASSERT_EQ(edge.width, kWidth);
    ASSERT_EQ(edge.height, kHeight);
    // The camera's background (0.55, 0.78, 0.95) shows wherever nothing is drawn.
    auto background = [](const unsigned char* p) { return Near(p, 140, 199, 242, 12); };
    EXPECT_LT(edge.Share({0, 0, kWidth, kHeight}, background), 0.001);
    // The far part of the view, past the edge, is ground and trees.
    eng::Rect far{0, kHeight * 2 / 3.0f, kWidth, kHeight / 3.0f};
    EXPECT_GT(edge.Share(far, Grass), 0.5);
}

TEST_F(Screenshot, AConsoleScriptPlaysInTheWindowAndTakesPicturesOnItsWay) {
    StartPastTheTutorial(dir.path() / "data");
    Layout layout;
    std::string menu = (dir.path() / "menu.png").string(), end = (dir.path() / "end.png").string();
    // A failing command is answered and the script goes on; the program then ends with 3.
    ConsoleRun run = PlayConsole(dir.path(),
                                 "step 20\n"
                                 "screenshot \"" +
                                     menu +
                                     "\"\n"
                                     "jump\n"
                                     "tap Screens/MainMenu\n"
                                     "step 30\n",
                                 "--draw pictures --screenshot '" + end + "'");
    EXPECT_EQ(run.status, 3) << run.log;
    EXPECT_NE(run.answers.find("{\"ok\":true,\"frames\":20,\"frame\":20,"), std::string::npos) << run.answers;
    EXPECT_NE(run.answers.find("\"size\":[540,960]"), std::string::npos) << run.answers;
    EXPECT_NE(run.answers.find("{\"ok\":false,\"error\":\"unknown command \\\"jump\\\"; try help\"}"),
              std::string::npos)
        << run.answers;
    EXPECT_NE(run.log.find("Wrote " + menu + " (540x960; "), std::string::npos) << run.log;

    // The picture on the way shows the menu; the one at the end, after the tap, the game.
    auto titleInk = [](const unsigned char* p) { return Near(p, 255, 242, 178, 6); };
    auto pauseBlue = [](const unsigned char* p) { return Near(p, 51, 140, 230, 10); };
    Picture first, last;
    ASSERT_TRUE(first.Load(menu)) << run.log;
    ASSERT_TRUE(last.Load(end)) << run.log;
    EXPECT_GT(first.Share(layout.title, titleInk), 0.03);
    EXPECT_LT(last.Share(layout.title, titleInk), 0.005);
    EXPECT_GT(last.Share(layout.pause, pauseBlue), 0.5);
}

TEST_F(Screenshot, FramesLeftUndrawnEndInTheSamePicture) {
    // A new game's menu: the builder's floating panel pops in at its plot. Placed
    // through its transform, it once stayed where it started when the frames before
    // the picture were not drawn, since nothing laid the interface out.
    Picture pictures[2];
    const char* draws[] = {"every", "pictures"};
    for (int i = 0; i < 2; ++i) {
        std::filesystem::path run = dir.path() / draws[i];
        std::filesystem::create_directories(run);
        std::string png = (run / "menu.png").string();
        ConsoleRun r =
            PlayConsole(run, "step 30\nscreenshot \"" + png + "\"\nexit\n", std::string("--draw ") + draws[i]);
        ASSERT_EQ(r.status, 0) << r.log << r.answers;
        ASSERT_TRUE(pictures[i].Load(png)) << r.log;
    }
    EXPECT_TRUE(pictures[0].rgb == pictures[1].rgb);
}

TEST_F(Screenshot, TheSafeAreaKeepsTheButtonsClearOfTheNotch) {
    StartPastTheTutorial(dir.path() / "data");
    Layout layout;
    std::string end = (dir.path() / "notch.png").string();
    ConsoleRun run = PlayConsole(dir.path(), "step 2\ntap Screens/MainMenu\nstep 30\n",
                                 "--safe-area 150,40,0,0 --screenshot '" + end + "'");
    ASSERT_EQ(run.status, 0) << run.log << run.answers;
    Picture notched;
    ASSERT_TRUE(notched.Load(end)) << run.log;
    // The pause button, laid out from the top right corner, moves down and in by the insets.
    auto pauseBlue = [](const unsigned char* p) { return Near(p, 51, 140, 230, 10); };
    eng::Rect moved = layout.pause;
    moved.x -= 40;
    moved.y -= 150;
    EXPECT_GT(notched.Share(moved, pauseBlue), 0.5);
    EXPECT_LT(notched.Share(layout.pause, pauseBlue), 0.05);
}

TEST_F(Screenshot, AConsoleScriptThatCannotBeReadIsRefusedAsTheHeadlessProgramRefusesIt) {
    // A folder opened as a script with no lines: the window then waited for ever.
    const std::string missing = (dir.path() / "missing.console").string(), folder = dir.path().string();
    const std::pair<std::string, std::string> cases[] = {
        {missing, "cannot read the console script " + missing + "\n"},
        {folder, "cannot read the console script " + folder + ": it is a folder\n"},
    };
    for (const auto& [script, message] : cases) {
        std::string command = std::string("'") + STACKSTEAD_DESKTOP_PROGRAM + "' --console '" + script + "' 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buf[256];
        while (size_t n = fread(buf, 1, sizeof buf, pipe))
            output.append(buf, n);
        int rc = pclose(pipe);
        EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 2) << script;
        EXPECT_EQ(output, message);
    }
}

// A picture counts as taken only when all of it reached the file: on a full disk
// (/dev/full takes the open and fails every write) the program and the console
// command both once said it was written.
TEST_F(Screenshot, APictureThatCannotBeWrittenToTheEndIsAnError) {
    const std::string command = std::string("'") + STACKSTEAD_DESKTOP_PROGRAM +
                                "' --size 64x64 --frames 2 --screenshot /dev/full --data-dir '" +
                                (dir.path() / "data").string() + "' --assets '" + STACKSTEAD_SOURCE_DIR +
                                "/assets' >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);

    ConsoleRun run = PlayConsole(dir.path(), "step 2\nscreenshot /dev/full\nexit\n", "--draw pictures");
    EXPECT_EQ(run.status, 3) << run.log;
    EXPECT_NE(run.answers.find("{\"ok\":false,\"error\":\"cannot write the screenshot /dev/full"), std::string::npos)
        << run.answers;
}

TEST_F(Screenshot, AFailingStartIsReportedNotAPicture) {
    std::filesystem::path png = dir.path() / "none.png";
    std::string command = std::string("'") + STACKSTEAD_DESKTOP_PROGRAM + "' --screenshot '" + png.string() +
                          "' --frames 2 --scene NoSuchScene --assets '" + STACKSTEAD_SOURCE_DIR +
                          "/assets' --data-dir '" + (dir.path() / "data").string() + "' >/dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(png));
}

}  // namespace
