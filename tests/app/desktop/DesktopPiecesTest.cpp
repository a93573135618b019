// The window program's pieces that need no display: its command line, the shapes'
// sizes, text layout and the synthesised sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/desktop/DesktopOptions.h"
#include "app/desktop/FontAtlas.h"
#include "app/desktop/GameClips.h"
#include "app/desktop/PrimitiveMesh.h"
#include "app/desktop/UiRenderer.h"

namespace {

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

    stackstead::DesktopOptions shot;
    ASSERT_TRUE(stackstead::ParseDesktopOptions({"--screenshot", "s.png"}, shot, error));
    EXPECT_EQ(shot.frames, 60);  // a screenshot always renders something
}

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
        {{"--screenshot", "a.png", "--frames", "0"}, "--screenshot"},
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
        SCOPED_TRACE(eng::PrimitiveShapeName(c.shape));
        stackstead::PrimitiveMesh m = stackstead::BuildPrimitiveMesh(c.shape);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        eng::Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const auto& v : m.vertices) {
            lo = eng::Vec3::Min(lo, v.position);
            hi = eng::Vec3::Max(hi, v.position);
            EXPECT_NEAR(v.normal.Length(), 1, 1e-4f);
            // From the centre every surface point looks outwards (the plane: up).
            if (c.shape != eng::PrimitiveShape::Plane && v.position.Length() > 1e-3f) {
                EXPECT_GE(eng::Vec3::Dot(v.normal, v.position), -1e-4f);
            }
        }
        for (uint16_t i : m.indices)
            ASSERT_LT(i, m.vertices.size());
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
    EXPECT_NEAR(font.LineWidth("Stackstead", 80), 2 * one, 1e-3f);
    // Glyphs advance rightwards and sit around the baseline, below the ascent.
    float lastX = -1;
    int quads = 0;
    font.LayOutLine("Ab é", 10, 100, 40, [&](const stackstead::GlyphQuad& q) {
        EXPECT_GT(q.x0, lastX);
        lastX = q.x0;
        EXPECT_LE(q.y1, 100 + font.Ascent(40) + 1);
        EXPECT_GE(q.y0, 100 - font.Descent(40) - 1);
        EXPECT_LT(q.t0, q.t1);
        ++quads;
    });
    EXPECT_EQ(quads, 3);  // the space has no quad

    EXPECT_EQ(stackstead::WrapText(font, "The village has fallen", 40, 1e6f).size(), 1u);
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
    EXPECT_FALSE(font.Load(notAFont, error));
    EXPECT_NE(error.find("Main.json"), std::string::npos);
    EXPECT_FALSE(font.loaded());
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
    using V = std::vector<uint32_t>;
    EXPECT_EQ(stackstead::DecodeUtf8("a\xc3\xa9"), (V{'a', 0xE9}));
    EXPECT_EQ(stackstead::DecodeUtf8("\xe2\x82\xac"), (V{0x20AC}));
    EXPECT_EQ(stackstead::DecodeUtf8("\xc3"), (V{0xFFFD}));        // cut short at the end
    EXPECT_EQ(stackstead::DecodeUtf8("\xc3x"), (V{0xFFFD, 'x'}));  // bad continuation
    EXPECT_EQ(stackstead::DecodeUtf8("\xff"
                                     "a"),
              (V{0xFFFD, 'a'}));  // never a lead byte
}

TEST(GameClips, EveryGameSoundIsAShortAudibleToneWithinRange) {
    eng::AudioClipLibrary library;
    stackstead::SynthesiseGameClips(library, 22050);
    for (const char* name : {"Win", "Lose", "Positive", "Negative"}) {
        SCOPED_TRACE(name);
        auto clip = library.Get(name);
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_EQ(clip->frequency, 22050);
        EXPECT_NEAR(clip->length, static_cast<float>(clip->samples.size()) / 22050.0f, 1e-6f);
        EXPECT_GT(clip->length, 0.05f);
        EXPECT_LT(clip->length, 1.5f);
        float peak = 0;
        for (float s : clip->samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        // No click at the end: the tone has died away.
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
    }
}

}  // namespace
