// Touch scripts: what a line may say, and the line number when it says something else.

#include <gtest/gtest.h>

#include <fstream>

#include "app/common/TouchScript.h"
#include "game/core/TestSupport.h"

namespace {

const eng::Vec2 kPhone{1080, 1920};

}  // namespace

TEST(TouchScript, BadLinesNameTheFileAndTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"0.5 down 1", "walk.txt: line 1: 'down' needs a screen point: x y"},
        {"0.5 jump", "walk.txt: line 1: expected down, move or up, got 'jump'"},
        {"# fine\n1 down 1 1\n0.5 up", "walk.txt: line 3: times must not go backwards"},
        {"soon up", "walk.txt: line 1: expected a time in seconds (finite, not negative), got 'soon'"},
        {"1 down 1 1 now", "walk.txt: line 1: unexpected 'now'"},
        // Times that compare false with everything slipped past the order check.
        {"nan down 1 1", "walk.txt: line 1: expected a time in seconds (finite, not negative), got 'nan'"},
        {"inf down 1 1", "walk.txt: line 1: expected a time in seconds (finite, not negative), got 'inf'"},
        {"-0.5 down 1 1", "walk.txt: line 1: expected a time in seconds (finite, not negative), got '-0.5'"},
        {"0 down nan 1", "walk.txt: line 1: expected a number of pixels, got 'nan'"},
        {"0 down 1 ten", "walk.txt: line 1: expected a number of pixels, got 'ten'"},
        {"0 down 1 1e39", "walk.txt: line 1: expected a number of pixels, got '1e39'"},
        // Each side of the screen, a pixel past it.
        {"0 down -1 5", "walk.txt: line 1: (-1, 5) is off the 1080x1920 screen"},
        {"0 down 5 -1", "walk.txt: line 1: (5, -1) is off the 1080x1920 screen"},
        {"0 down 1081 5", "walk.txt: line 1: (1081, 5) is off the 1080x1920 screen"},
        {"0 down 5 1921", "walk.txt: line 1: (5, 1921) is off the 1080x1920 screen"},
        {"0 down 5 5\n0.1 move 2000 5", "walk.txt: line 2: (2000, 5) is off the 1080x1920 screen"},
        // One finger: it goes down, moves and comes up, in that order.
        {"\n\n0 up", "walk.txt: line 3: 'up' while no finger is down"},
        {"0 move 5 5", "walk.txt: line 1: 'move' while no finger is down"},
        {"0 down 5 5\n1 up\n2 move 5 5", "walk.txt: line 3: 'move' while no finger is down"},
        {"0 down 5 5\n1 up\n2 up", "walk.txt: line 3: 'up' while no finger is down"},
        {"0 down 5 5\n1 down 6 6", "walk.txt: line 2: 'down' while the finger is down; lift it first"},
    };
    for (auto [text, message] : cases) {
        stackstead::TouchScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, "walk.txt", kPhone, error)) << text;
        EXPECT_EQ(error, message);
        EXPECT_TRUE(script.steps().empty()) << text;  // nothing half read
    }
}

// Numbers are decimal and whole words: strtod alone read hexadecimal ("0x10" as
// 16 s) and stopped at a NUL inside a word, so "5\0junk" was read as 5. An error
// shows such a byte as \xNN and cuts a long word.
TEST(TouchScript, NumbersAreDecimalWholeWords) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"0 down 5 5\0junk"s, "walk.txt: line 1: expected a number of pixels, got '5\\x00junk'"},
        {"0\0 down 5 5"s, "walk.txt: line 1: expected a time in seconds (finite, not negative), got '0\\x00'"},
        {"0 down 5 5\n1 up\0"s, "walk.txt: line 2: expected down, move or up, got 'up\\x00'"},
        {"0x10 down 5 5", "walk.txt: line 1: expected a time in seconds (finite, not negative), got '0x10'"},
        {"0 down 0x10 5", "walk.txt: line 1: expected a number of pixels, got '0x10'"},
        {"0 down 0x1p3 5", "walk.txt: line 1: expected a number of pixels, got '0x1p3'"},
        {"infinity down 5 5", "walk.txt: line 1: expected a time in seconds (finite, not negative), got 'infinity'"},
        {". down 5 5", "walk.txt: line 1: expected a time in seconds (finite, not negative), got '.'"},
        {"1e down 5 5", "walk.txt: line 1: expected a time in seconds (finite, not negative), got '1e'"},
        {"1e400 down 5 5", "walk.txt: line 1: expected a time in seconds (finite, not negative), got '1e400'"},
        {"0 down 5 " + std::string(5000, '7'),
         "walk.txt: line 1: expected a number of pixels, got '" + std::string(80, '7') + "... (5000 characters)'"},
    };
    for (const auto& [text, message] : cases) {
        stackstead::TouchScript script;
        std::string error;
        EXPECT_FALSE(script.Parse(text, "walk.txt", kPhone, error)) << text;
        EXPECT_EQ(error, message);
    }
    stackstead::TouchScript script;
    std::string error;
    ASSERT_TRUE(script.Parse("+1.5e-1 down .5 5.\n2E1 up", "walk.txt", kPhone, error)) << error;
    ASSERT_EQ(script.steps().size(), 2u);
    EXPECT_EQ(script.steps()[0].time, 0.15);
    EXPECT_EQ(script.steps()[0].point, (eng::Vec2{0.5f, 5}));
    EXPECT_EQ(script.steps()[1].time, 20);
}

TEST(TouchScript, StepsAtTheEdgesAndTheSameTimeAreKept) {
    stackstead::TouchScript script;
    std::string error;
    ASSERT_TRUE(
        script.Parse("0 down 0 0   # a corner\n0 move 1080 1920\n0.5 up\n0.5 down 2.5 3\n", "walk.txt", kPhone, error))
        << error;
    using Kind = stackstead::TouchStep::Kind;
    ASSERT_EQ(script.steps().size(), 4u);
    EXPECT_EQ(script.steps()[1].kind, Kind::Move);
    EXPECT_EQ(script.steps()[1].point, (eng::Vec2{1080, 1920}));
    EXPECT_EQ(script.steps()[2].kind, Kind::Up);
    EXPECT_EQ(script.steps()[3].time, 0.5);
    EXPECT_EQ(script.steps()[3].point, (eng::Vec2{2.5f, 3}));

    // The same script is off a smaller screen.
    EXPECT_FALSE(script.Parse("0 down 0 0\n0 move 1080 1920\n", "walk.txt", {540, 960}, error));
    EXPECT_EQ(error, "walk.txt: line 2: (1080, 1920) is off the 540x960 screen");
}

TEST(TouchScript, FilesThatCannotBeScriptsAreRefused) {
    testing_support::TempDir dir;
    stackstead::TouchScript script;
    std::string error;
    const std::string folder = dir.path().string();
    EXPECT_FALSE(script.Load(folder, kPhone, error));  // it opens as an empty stream
    EXPECT_EQ(error, folder + ": is a folder, not a touch script");
    EXPECT_FALSE(script.Load(folder + "/missing.txt", kPhone, error));
    EXPECT_EQ(error, folder + "/missing.txt: cannot be read");

    // The shipped walk is a valid script for the default screen.
    ASSERT_TRUE(script.Load(STACKSTEAD_SOURCE_DIR "/assets/input/walk.txt", kPhone, error)) << error;
    EXPECT_FALSE(script.steps().empty());
}
