// The interface's look: rounded buttons with a soft shadow, outlined letters, and
// the font atlas's room around each glyph that the outline relies on.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/FontAtlas.h"
#include "app/desktop/UiRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/app/desktop/GlTestSupport.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(FontAtlasRoom, EveryGlyphHasEmptyTexelsAroundItForTheOutline) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no font at " << kFont;
    stackstead::FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.Load(kFont, error)) << error;
    const int n = stackstead::FontAtlas::kBitmapSize, room = stackstead::FontAtlas::kPadding - 1;
    const auto& bitmap = font.bitmap();
    // Glyphs that fill their boxes to the edge and that the packer sets side by side.
    font.LayOutLine("MW@#0|_%", 0, 0, 64, [&](const stackstead::GlyphQuad& q) {
        int x0 = static_cast<int>(std::lround(q.s0 * n)), x1 = static_cast<int>(std::lround(q.s1 * n));
        int y0 = static_cast<int>(std::lround(q.t0 * n)), y1 = static_cast<int>(std::lround(q.t1 * n));
        int inked = 0;
        for (int y = std::max(0, y0 - room); y < std::min(n, y1 + room); ++y)
            for (int x = std::max(0, x0 - room); x < std::min(n, x1 + room); ++x) {
                bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
                unsigned char v = bitmap[static_cast<size_t>(y) * n + x];
                if (inside)
                    inked += v > 0;
                else
                    ASSERT_EQ(v, 0) << "at " << x << "," << y << " beside the glyph at " << x0 << "," << y0;
            }
        EXPECT_GT(inked, 0);
    });
}

constexpr int kSize = 200;

// A screen-space canvas of 200 x 200 pixels with a yellow button in the middle
// and a white label over the lower band of the screen, on a blue world.
struct Screen {
    eng::World world;
    eng::RectTransform *button, *label;
    Screen() {
        eng::GameObject* root = world.CreateObject("Canvas");
        world.BeginBatch();
        auto* canvas = root->AddComponent<eng::Canvas>();
        canvas->uiScaleMode = eng::CanvasScaleMode::ConstantPixelSize;
        root->AddComponent<eng::RectTransform>();
        world.EndBatch();
        eng::GameObject* b = world.CreateObject("Button", &root->transform);
        button = b->AddComponent<eng::RectTransform>();
        button->sizeDelta = {100, 60};
        auto* image = b->AddComponent<eng::Image>();
        image->sprite = "Button";
        image->color = {1, 0.8f, 0.1f, 1};
        eng::GameObject* t = world.CreateObject("Label", &root->transform);
        label = t->AddComponent<eng::RectTransform>();
        label->anchorMin = {0, 0};
        label->anchorMax = {1, 0};
        label->sizeDelta = {0, 50};
        label->pivot = {0.5f, 0};
        auto* text = t->AddComponent<eng::Text>();
        text->text = "8888";
        text->fontSize = 40;
        text->alignment = eng::TextAnchor::MiddleCenter;
        text->color = {1, 1, 1, 1};
    }
};

TEST(InterfaceLook, ButtonsAreRoundedAndCastASoftShadowAndLettersAreOutlined) {
    if (!gl_test::CanDraw()) GTEST_SKIP() << test_display::kSkip;
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no font at " << kFont;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    stackstead::UiRenderer ui;
    ASSERT_TRUE(ui.Init(kFont, error)) << error;
    Screen s;
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Render(s.world, kSize, kSize);
    EXPECT_EQ(ui.drawCalls(), 1);

    eng::Rect r = s.button->GetScreenRect({kSize, kSize});
    auto px = [&](float x, float y) { return screen.Pixel({x, y, 0}); };
    auto yellow = [](const std::vector<unsigned char>& p) { return p[0] > 230 && p[1] > 180 && p[2] < 60; };
    auto background = [](const std::vector<unsigned char>& p) { return p[0] < 8 && p[1] < 8 && p[2] > 247; };
    EXPECT_TRUE(yellow(px(r.center().x, r.center().y)));
    // The top corner is cut round: the world shows through it.
    EXPECT_TRUE(background(px(r.x + 1, r.y + r.height - 1)));
    EXPECT_TRUE(yellow(px(r.x + 20, r.y + r.height - 2)));
    // Below the button its shadow darkens the world, fading with distance.
    auto under = px(r.center().x, r.y - 2), further = px(r.center().x, r.y - 12);
    EXPECT_LT(under[2], 225) << int(under[2]);
    EXPECT_TRUE(background(further));
    EXPECT_TRUE(background(px(r.center().x, r.y + r.height + 8)));  // none above it

    // The label: white letters with dark edges between them and the blue.
    eng::Rect l = s.label->GetScreenRect({kSize, kSize});
    int white = 0, dark = 0;
    for (int y = static_cast<int>(l.y); y < static_cast<int>(l.y + l.height); ++y)
        for (int x = 0; x < kSize; ++x) {
            auto p = px(static_cast<float>(x), static_cast<float>(y));
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
            dark += p[0] < 60 && p[1] < 60 && p[2] < 90;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(dark, white / 3);
}

// Every edge pixel of a label lies within the outline's reach of its letters: the
// outline's taps stay inside each glyph's own cell of the atlas, so the glyph
// packed beside it there never shows as a dark block at a word's end. Then a dark
// label on a light row is edged in light, not thickened by a dark edge.
TEST(InterfaceLook, OutlinesHugTheirLettersInTheColourAwayFromThem) {
    if (!gl_test::CanDraw()) GTEST_SKIP() << test_display::kSkip;
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no font at " << kFont;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    stackstead::UiRenderer ui;
    ASSERT_TRUE(ui.Init(kFont, error)) << error;
    Screen s;
    s.button->gameObject().SetActive(false);
    auto* text = s.label->gameObject().GetComponent<eng::Text>();
    s.label->sizeDelta = {0, 120};
    text->fontSize = 90;
    // Glyphs whose right side is open low down, where a neighbour's ink would show.
    text->text = "7 r -";
    auto px = [&](int x, int y) { return screen.Pixel({static_cast<float>(x), static_cast<float>(y), 0}); };
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Render(s.world, kSize, kSize);
    std::vector<int> ink(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            auto p = px(x, y);
            ink[y * kSize + x] = p[0] > 150 && p[1] > 150 ? 1 : p[2] < 150 ? -1 : 0;  // letter, edge, blue
        }
    // The outline reaches 0.9 of the atlas padding: 4.5 baked texels, 6.3 pixels at 90.
    const int reach = 8;
    int edges = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (ink[y * kSize + x] != -1) continue;
            ++edges;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    int qx = x + dx, qy = y + dy;
                    near = qx >= 0 && qy >= 0 && qx < kSize && qy < kSize && ink[qy * kSize + qx] == 1;
                }
            ASSERT_TRUE(near) << "an edge pixel at " << x << "," << y << " with no letter within " << reach;
        }
    EXPECT_GT(edges, 50);

    text->color = {0.15f, 0.12f, 0.1f, 1};
    glClearColor(0.98f, 0.93f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Render(s.world, kSize, kSize);
    int dark = 0, lighter = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            auto p = px(x, y);
            dark += p[0] < 80;
            lighter += p[0] > 248 && p[2] > 225;  // lighter than the row: the light edge
        }
    EXPECT_GT(dark, 100);
    EXPECT_GT(lighter, dark / 4);
}

// The whole framebuffer, bottom row first, drawn over the blue world.
std::vector<unsigned char> Picture(stackstead::UiRenderer& ui, eng::World& world) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.Render(world, kSize, kSize);
    std::vector<unsigned char> out(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// A renderer that draws frame after frame keeps each label's letters while they
// stand as they were; after every kind of change to a label it draws exactly what a
// renderer drawing the screen for the first time draws.
TEST(InterfaceLook, AfterEachChangeAKeptLabelIsDrawnAsANewRendererDrawsIt) {
    if (!gl_test::CanDraw()) GTEST_SKIP() << test_display::kSkip;
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no font at " << kFont;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    stackstead::UiRenderer kept;
    ASSERT_TRUE(kept.Init(kFont, error)) << error;
    Screen s;
    eng::Text* text = s.label->gameObject().GetComponent<eng::Text>();
    eng::Transform* canvas = s.label->transform().parent();
    eng::Text* other = nullptr;

    struct Change {
        const char* name;
        std::function<void()> apply;
        bool shows;  // the picture is not last frame's
    };
    const Change changes[] = {
        {"the first frame", [] {}, true},
        {"nothing changed", [] {}, false},
        {"other words", [&] { text->text = "12"; }, true},
        {"words of the same length", [&] { text->text = "34"; }, true},
        {"a dark colour, edged in light",
         [&] {
             text->color = {0.1f, 0.1f, 0.1f, 1};
         },
         true},
        {"a larger size", [&] { text->fontSize = 48; }, true},
        {"aligned to the left", [&] { text->alignment = eng::TextAnchor::MiddleLeft; }, true},
        {"its rectangle moves",
         [&] {
             s.label->anchoredPosition = {0, 30};
         },
         true},
        {"its rectangle narrows so that the words wrap",
         [&] {
             text->text = "12 34 56";
             s.label->anchorMax = {0.3f, 0};
         },
         true},
        {"a group above fades it", [&] { canvas->gameObject().AddComponent<eng::CanvasGroup>()->alpha = 0.5f; }, true},
        {"the label is disabled", [&] { text->SetEnabled(false); }, true},
        {"another label is made in its place",
         [&] {
             s.world.Destroy(&s.label->gameObject());
             eng::GameObject* o = s.world.CreateObject("Other", canvas);
             o->AddComponent<eng::RectTransform>()->sizeDelta = {180, 50};
             other = o->AddComponent<eng::Text>();
             other->text = "56";
             other->fontSize = 40;
         },
         true},
        {"and given the first one's words", [&] { other->text = "12 34 56"; }, true},
    };
    std::vector<unsigned char> last;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        s.world.Step(1.0f / 60);
        const std::vector<unsigned char> picture = Picture(kept, s.world);
        stackstead::UiRenderer fresh;
        ASSERT_TRUE(fresh.Init(kFont, error)) << error;
        EXPECT_TRUE(picture == Picture(fresh, s.world));
        EXPECT_EQ(picture != last, c.shows);
        last = picture;
    }
}

}  // namespace
