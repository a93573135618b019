// The window program's pieces that need no display: its command line, the shapes'
// sizes and text layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "app/OptionCases.h"
#include "app/desktop/DesktopApp.h"
#include "app/desktop/DesktopOptions.h"
#include "app/desktop/FontAtlas.h"
#include "app/desktop/PrimitiveMesh.h"
#include "app/desktop/UiRenderer.h"

namespace {

// Checks the window program's parts by calling them directly, so no window or graphics context is
// opened. Command lines go through ParseDesktopOptions, which answers true or false with an error
// string, or through ReadDesktopOptions, which adds the output streams and an exit status. The
// remaining tests feed fixed input to the frame clock, the shape builder, the font atlas with its
// line wrapping, and the UTF-8 decoder, then compare the results. Tests share no state except this
// font path, so the layout test fails rather than skips on a machine without that file.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(DesktopOptions, ReadsEveryOption) {
    stackstead::DesktopOptions o;
    std::string error;
    ASSERT_TRUE(stackstead::ParseDesktopOptions(
        {"--scene", "Main", "--size", "1280x720", "--seed", "7", "--assets", "a", "--data-dir", "d", "--input",
         "walk.txt", "--screenshot", "s.png", "--frames", "5", "--font", "f.ttf"},
        o, error))
        << error;
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.game.seed, 7u);
    EXPECT_EQ(o.assets, "a");
    EXPECT_EQ(o.game.dataDir, "d");
    EXPECT_EQ(o.input, "walk.txt");
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.font, "f.ttf");

    // A fresh object, because `o` already holds the explicit 5 frames. Here --frames is absent, so
    // the 60 can only come from the parser filling it in for a screenshot.
    stackstead::DesktopOptions shot;
    ASSERT_TRUE(stackstead::ParseDesktopOptions({"--screenshot", "s.png"}, shot, error));
    EXPECT_EQ(shot.frames, 60);  // a screenshot always renders something
}

// Only the option's name is looked for in the message, so the wording may change freely here; the
// next test pins whole messages. When two options conflict, `named` says which one the message
// must mention: a screenshot with 0 frames blames --frames, while a screenshot with
// --report-frames must mention --screenshot.
TEST(DesktopOptions, RejectsBadValuesNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"--size", "1280"}, "--size"},
        {{"--size", "0x720"}, "--size"},
        {{"--size", "1280x720x3"}, "--size"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "10abc"}, "--frames"},
        {{"--report-frames", "0"}, "--report-frames"},
        {{"--seed", "-3"}, "--seed"},
        {{"--seed"}, "--seed"},
        {{"--screenshot", "a.png", "--frames", "0"}, "--frames"},
        {{"--screenshot", "a.png", "--report-frames", "3"}, "--screenshot"},
        {{"--fullscreen"}, "--fullscreen"},
    };
    for (const Case& c : cases) {
        stackstead::DesktopOptions o;
        std::string error;
        EXPECT_FALSE(stackstead::ParseDesktopOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

TEST(DesktopOptions, BadCommandLinesEndWithStatusTwoAndTheSameWordsAsTheHeadlessProgram) {
    // The shared cases come first and this program's own are appended, so both sets pass through
    // one loop and must meet the same status and stream rules.
    std::vector<testing_support::OptionCase> cases = testing_support::SharedOptionErrors();
    const std::vector<testing_support::OptionCase> own = {
        {{"--size", "100x100junk"}, "--size: expected WIDTHxHEIGHT with each side from 16 to 16384, got '100x100junk'"},
        {{"--report-frames", "abc"}, "--report-frames: expected a whole number from 1 to 10000000, got 'abc'"},
        {{"--keep-data"},
         "--keep-data: only scripted runs (--input, --console, --screenshot, --frames, --report-frames) use a "
         "scratch folder"},
        {{"--screen", "1080x1920"}, "unknown option '--screen'"},  // the headless program's
        // The console script makes the time and the touches, as in the headless program.
        {{"--console", "a.console", "--input", "walk.txt"},
         "--input and --console do not go together: put the touches in the console script"},
        {{"--console", "a.console", "--frames", "10"},
         "--frames and --report-frames do not go with --console: the script's steps make the time"},
        {{"--console", "a.console", "--report-frames", "10"},
         "--frames and --report-frames do not go with --console: the script's steps make the time"},
        {{"--console"}, "--console: expected FILE, got nothing"},
        {{"--draw", "pictures"}, "--draw goes with --console: it says which of the script's frames are drawn"},
        {{"--console", "a.console", "--draw", "some"}, "--draw: expected every or pictures, got 'some'"},
        // Four whole numbers of pixels, and room left inside them.
        {{"--safe-area", "10,0,0"},
         "--safe-area: expected T,R,B,L (four whole numbers of pixels, at most 99999), got '10,0,0'"},
        {{"--safe-area", "10,0,0,0,0"},
         "--safe-area: expected T,R,B,L (four whole numbers of pixels, at most 99999), got '10,0,0,0,0'"},
        {{"--safe-area", "10,-5,0,0"},
         "--safe-area: expected T,R,B,L (four whole numbers of pixels, at most 99999), got '10,-5,0,0'"},
        {{"--safe-area", "10,,0,0"},
         "--safe-area: expected T,R,B,L (four whole numbers of pixels, at most 99999), got '10,,0,0'"},
        {{"--safe-area", "1.5,0,0,0"},
         "--safe-area: expected T,R,B,L (four whole numbers of pixels, at most 99999), got '1.5,0,0,0'"},
        {{"--safe-area", "999999,0,0,0"},
         "--safe-area: expected T,R,B,L (four whole numbers of pixels, at most 99999), got '999999,0,0,0'"},
        {{"--safe-area", "500,0,460,0"}, "--safe-area: 500,0,460,0 leaves nothing of the 540x960 window"},
        {{"--size", "400x300", "--safe-area", "0,200,0,200"},
         "--safe-area: 0,200,0,200 leaves nothing of the 400x300 window"},
    };
    cases.insert(cases.end(), own.begin(), own.end());
    for (const auto& c : cases) {
        stackstead::DesktopOptions o;
        std::ostringstream out, err;
        // The result is an optional exit status: 2 for a bad command line, 0 after help, and
        // nullopt when the program should go on and run.
        EXPECT_EQ(stackstead::ReadDesktopOptions(c.args, o, out, err), 2) << c.error;
        // Only the first line of the error stream is compared, so more text may follow it. Without
        // a newline, find gives npos and substr keeps the whole text.
        EXPECT_EQ(err.str().substr(0, err.str().find('\n')), c.error);
        EXPECT_EQ(out.str(), "") << c.error;
    }
    // The accepted counterpart of the --keep-data case above: --frames makes the run a scripted
    // one, so there is a scratch folder to keep.
    stackstead::DesktopOptions scripted;
    std::ostringstream out, err;
    EXPECT_EQ(stackstead::ReadDesktopOptions({"--frames", "3", "--keep-data", "--log", "debug"}, scripted, out, err),
              std::nullopt)
        << err.str();
    EXPECT_TRUE(scripted.keepData);
    EXPECT_EQ(scripted.logLevel, eng::LogLevel::Debug);
    // Shows that Debug above came from --log and not from the default.
    EXPECT_EQ(stackstead::DesktopOptions().logLevel, eng::LogLevel::Info);
}

TEST(DesktopOptions, AConsoleScriptAndSafeAreaInsetsAreRead) {
    stackstead::DesktopOptions o;
    std::string error;
    ASSERT_TRUE(stackstead::ParseDesktopOptions(
        {"--console", "g.console", "--draw", "pictures", "--screenshot", "end.png", "--safe-area", "88,0,34,12"}, o,
        error))
        << error;
    EXPECT_EQ(o.console, "g.console");
    // "pictures" turns this off; the default, checked on `plain` below, is on, which matches
    // "every" in the help text.
    EXPECT_FALSE(o.drawSteps);
    EXPECT_TRUE(o.scripted());  // a scratch data folder
    EXPECT_EQ(o.frames, -1);    // the picture waits for the script's end, not a frame count
    EXPECT_TRUE(o.safeAreaGiven);
    // The values keep the order of the command line, top, right, bottom, left. All but one differ
    // from each other, so a swapped pair of sides would show.
    EXPECT_EQ(o.safeArea, (eng::ScreenInsets{88, 0, 34, 12}));

    stackstead::DesktopOptions plain;
    ASSERT_TRUE(stackstead::ParseDesktopOptions({"--safe-area", "0,0,0,0"}, plain, error)) << error;
    EXPECT_TRUE(plain.drawSteps);
    EXPECT_FALSE(plain.scripted());  // insets alone are a player's run
    // The largest insets that leave a pixel of the window.
    EXPECT_TRUE(stackstead::ParseDesktopOptions({"--safe-area", "959,539,0,0"}, plain, error)) << error;
}

TEST(DesktopOptions, HelpGoesToStandardOutputWithTheDefaultsAndTheKeys) {
    stackstead::DesktopOptions o;
    std::ostringstream out, err;
    // Help is a success, so its status is 0 and not the 2 of a bad command line, and the error
    // stream stays empty.
    EXPECT_EQ(stackstead::ReadDesktopOptions({"--help"}, o, out, err), 0);
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> lines = testing_support::SharedHelpLines();
    // Fragments rather than whole lines, so the help can be reworded or realigned around them. The
    // font's default is cut after its folder for the same reason.
    for (const char* own :
         {"--size WxH", "(default 540x960)", "--font TTF", "(default /usr/share/fonts", "--screenshot",
          "--report-frames N", "WASD or the", "Escape pauses and resumes", "exit status", "--console FILE",
          "--draw WHAT", "every or pictures (default every)", "--safe-area T,R,B,L", "screenshot PATH", "3 when a"})
        lines.push_back(own);
    for (const std::string& line : lines)
        EXPECT_NE(out.str().find(line), std::string::npos) << line << "\n" << out.str();
}

// The report's whole frame runs to the end of the buffer swap, where a software
// renderer does its work: the swap counts in it, and stands beside the other parts.
TEST(FrameClock, TheWholeFrameIncludesTheSwap) {
    stackstead::FrameClock clock;
    // Readings in seconds: start, update from .. to, drawn, swapped.
    clock.Count(0.000, 0.001, 0.003, 0.005, 0.030);
    // The frames take 30 and 12 ms, mean 21; updates 2 and 4, mean 3; drawing 2 and 2; swaps 25
    // and 5, mean 15. The part means add up to 20, not 21, because the 1 ms between a frame's
    // start and its update counts only in the whole frame.
    clock.Count(1.000, 1.001, 1.005, 1.007, 1.012);
    EXPECT_EQ(clock.Report(),
              "frame mean 21.000 ms, worst 30.000 ms; update mean 3.000 ms, worst 4.000 ms; "
              "render mean 2.000 ms, worst 2.000 ms; swap mean 15.000 ms, worst 25.000 ms");
}

// The scene places shapes by these sizes: a trunk scaled 2 tall at y = 1 stands on
// the ground, a body (capsule) scaled 0.9 at y = 0.9 too.
TEST(PrimitiveMesh, ShapesHaveTheirDocumentedSizeAndOutwardNormals) {
    struct Case {
        eng::PrimitiveShape shape;
        eng::Vec3 min, max;
    };
    const Case cases[] = {
        {eng::PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {eng::PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {eng::PrimitiveShape::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {eng::PrimitiveShape::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {eng::PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {eng::PrimitiveShape::Plane, {-5, 0, -5}, {5, 0, 5}},
    };
    for (const Case& c : cases) {
        // Names the shape in each failure below. A failed ASSERT leaves the whole test, so later
        // shapes then go unchecked, while a failed EXPECT lets the loop go on.
        SCOPED_TRACE(eng::PrimitiveShapeName(c.shape));
        stackstead::PrimitiveMesh m = stackstead::BuildPrimitiveMesh(c.shape);
        ASSERT_FALSE(m.indices.empty());
        // The indices are read as a triangle list, three to a face, so a remainder would mean an
        // incomplete triangle.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        // Starts far outside the shapes' sizes and inside out, so the first vertex replaces both
        // corners.
        eng::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& v : m.vertices) {
            lo = eng::Vec3::Min(lo, v.position);
            hi = eng::Vec3::Max(hi, v.position);
            EXPECT_NEAR(v.normal.Length(), 1, 1e-4f);
            // From the centre every surface point looks outwards (the plane: up).
            if (c.shape != eng::PrimitiveShape::Plane && v.position.Length() > 1e-3f) {
                // The small negative bound allows for rounding where normal and position are
                // almost at right angles.
                EXPECT_GE(eng::Vec3::Dot(v.normal, v.position), -1e-4f);
            }
        }
        // An index past the vertices would make a draw read outside the vertex buffer. Indices are
        // 16 bits wide, so a mesh can address at most 65536 vertices.
        for (uint16_t i : m.indices)
            ASSERT_LT(i, m.vertices.size());
        // Both corners must be met, not merely stayed within: a shape built too small fails just
        // as one built too large does.
        EXPECT_LT((lo - c.min).Length(), 1e-4f);
        EXPECT_LT((hi - c.max).Length(), 1e-4f);
    }
}

TEST(FontAtlas, LaysOutLinesAndWrapsAtSpaces) {
    stackstead::FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.Load(kFont, error)) << error;
    float one = font.LineWidth("Stackstead", 40);
    EXPECT_GT(one, 100);
    // Width grows in proportion to the pixel size, so doubling the size doubles the line.
    EXPECT_NEAR(font.LineWidth("Stackstead", 80), 2 * one, 1e-3f);
    // Glyphs advance rightwards and sit around the baseline, below the ascent.
    float lastX = -1;
    int quads = 0;
    // The pen starts at x = 10 with the baseline at y = 100, and y grows upwards: the ascent is
    // added to the baseline and the descent taken from it. One pixel of slack on each side leaves
    // room for glyph edges.
    font.LayOutLine("Ab é", 10, 100, 40, [&](const stackstead::GlyphQuad& q) {
        EXPECT_GT(q.x0, lastX);
        lastX = q.x0;
        EXPECT_LE(q.y1, 100 + font.Ascent(40) + 1);
        EXPECT_GE(q.y0, 100 - font.Descent(40) - 1);
        EXPECT_LT(q.t0, q.t1);
        ++quads;
    });
    // The accented letter takes two bytes in UTF-8 but gives one quad, so the text is laid out by
    // character and not by byte.
    EXPECT_EQ(quads, 3);  // the space has no quad

    EXPECT_EQ(stackstead::WrapText(font, "The village has fallen", 40, 1e6f).size(), 1u);
    // The box is exactly as wide as "village has", so a line that just fits must not be broken.
    // "The village" is too wide for it, which leaves "The" alone.
    auto narrow = stackstead::WrapText(font, "The village has fallen", 40, font.LineWidth("village has", 40));
    EXPECT_EQ(narrow, (std::vector<std::string>{"The", "village has", "fallen"}));
    EXPECT_EQ(stackstead::WrapText(font, "a\n\nb", 40, 1e6f), (std::vector<std::string>{"a", "", "b"}));
    // A word wider than the box keeps its own line rather than vanishing.
    EXPECT_EQ(stackstead::WrapText(font, "Stackstead", 40, 5), (std::vector<std::string>{"Stackstead"}));
}

TEST(FontAtlas, ReportsAMissingOrBrokenFontByName) {
    stackstead::FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.Load("/no/such/font.ttf", error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos);
    std::string notAFont = std::string(STACKSTEAD_SOURCE_DIR) + "/assets/scenes/Main.json";
    // This file exists and can be read, so the refusal has to come from its contents and not from
    // opening it.
    EXPECT_FALSE(font.Load(notAFont, error));
    EXPECT_NE(error.find("Main.json"), std::string::npos);
    // Two failed loads on the same object must not leave it claiming to hold a font.
    EXPECT_FALSE(font.loaded());
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    using V = std::vector<uint32_t>;
    // C3 gives the bits 3 and A9 the bits 0x29: 3 * 64 + 41 = 233, which is 0xE9.
    EXPECT_EQ(stackstead::DecodeUtf8("a\xc3\xa9"), (V{'a', 0xE9}));
    EXPECT_EQ(stackstead::DecodeUtf8("\xe2\x82\xac"), (V{0x20AC}));
    EXPECT_EQ(stackstead::DecodeUtf8("\xc3"), (V{0xFFFD}));        // cut short at the end
    // The byte that breaks the sequence is not swallowed: one replacement stands for the lead
    // byte, and decoding resumes at 'x'.
    EXPECT_EQ(stackstead::DecodeUtf8("\xc3x"), (V{0xFFFD, 'x'}));  // bad continuation
    // The literal is split because a hex escape takes every hex digit after it, and 'a' is one;
    // joined, it would read as \xffa.
    EXPECT_EQ(stackstead::DecodeUtf8("\xff"
                                     "a"),
              (V{0xFFFD, 'a'}));  // never a lead byte
}

}  // namespace
