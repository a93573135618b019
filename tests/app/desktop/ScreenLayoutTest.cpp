// The shipped village's interface at the phone and tablet sizes it is played on,
// laid out as the window and the browser lay it out (no drawing): for the main
// menu, walking, the merchant, the blacksmith, a builder zone, a wave's banner and
// its results, no screen element is covered by a panel floating over the
// village, every label's lines fit its box, every label is large enough and reads
// against its backdrop, every button is large enough for a finger, and every shop
// panel lies inside the safe area.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/PastTutorial.h"
#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "app/desktop/FontAtlas.h"
#include "app/desktop/UiRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRoster.h"
#include "game/core/TestSupport.h"
#include "game/core/UIGrid.h"
#include "game/defence/WaveResultManager.h"
#include "game/economy/BuilderUIGrid.h"
#include "game/economy/PanelDeclutter.h"
#include "game/player/PlayerMovement.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Screen {
    const char* name;
    int width, height;
    float pixelsPerPoint;
    eng::ScreenInsets insets;  // pixels
};

// Points: least sizes, as a phone's guidelines give them.
constexpr float kLeastText = 12, kLeastCount = 16, kLeastTarget = 44, kLeastContrast = 4.5f;

struct Village {
    testing_support::TempDir data;
    eng::ScopedLogCapture quiet;
    stackstead::GameApp app;
    stackstead::Console console{app, 1.0f / 60};
    stackstead::FontAtlas font;
    Screen screen;
    bool started = false;

    explicit Village(const Screen& s) : screen(s) {
        stackstead::GameOptions options;
        options.assets = STACKSTEAD_SOURCE_DIR "/assets";
        options.dataDir = data.path();
        options.screenWidth = s.width;
        options.screenHeight = s.height;
        options.pixelsPerPoint = s.pixelsPerPoint;
        StartPastTheTutorial(data.path());
        std::string error;
        started = app.Start(options, error) && font.Load(kFont, error);
        EXPECT_TRUE(started) << error;
        eng::UiRoster::Of(world()).SetSafeArea(s.insets);
    }
    eng::World& world() { return app.world(); }
    eng::Vec2 size() const { return {static_cast<float>(screen.width), static_cast<float>(screen.height)}; }
    void Run(const std::string& line) {
        eng::Json j = eng::Json::parse(console.Execute(line), nullptr, false);
        EXPECT_EQ(j.value("ok", false), true) << line << " → " << j.dump();
    }
    void StandAt(eng::Vec3 p) {
        world().FindObjectsOfType<game::PlayerMovement>().front()->Teleport(p);
        Run("step 1.2s");
    }
    eng::GameObject* Object(const char* path) { return world().Find(path); }
    // A child of an active object, active or not.
    eng::GameObject* Child(const char* parent, const std::string& name) {
        for (eng::Transform* t : Object(parent)->transform.children())
            if (t->gameObject().name == name) return &t->gameObject();
        return nullptr;
    }

    // The alpha a graphic is drawn with, through the canvas groups above it.
    static float GroupAlpha(const eng::GameObject& go) {
        float a = 1;
        for (const eng::Transform* t = &go.transform; t; t = t->parent())
            if (auto* g = t->gameObject().GetComponent<eng::CanvasGroup>()) a *= eng::Clamp01(g->alpha);
        return a;
    }
    static bool Shows(const eng::GameObject& go) { return go.activeInHierarchy() && GroupAlpha(go) > 0.01f; }
    static bool Meet(eng::Rect a, eng::Rect b) { return game::PanelDeclutter::Overlap(a, b); }
    eng::Rect RectOf(eng::GameObject& go) { return go.GetComponent<eng::RectTransform>()->GetScreenRect(size()); }

    // The opaque colour under a dark label: the images on its object and above it,
    // laid over the worse of a white and a black world.
    float WorstContrast(const eng::Text& text) {
        std::vector<eng::Color> layers;
        for (const eng::Transform* t = &text.transform(); t; t = t->parent()) {
            const eng::GameObject& go = t->gameObject();
            auto* image = go.GetComponent<eng::Image>();
            if (!image || !image->isActiveAndEnabled()) continue;
            eng::Color c = image->color;
            if (auto* button = go.GetComponent<eng::Button>(); button && !button->interactable)
                c = eng::DisabledColor(c);
            layers.push_back(c);
        }
        float worst = 21;
        for (eng::Color world : {eng::Color{1, 1, 1, 1}, eng::Color{0, 0, 0, 1}}) {
            eng::Color under = world;
            for (auto it = layers.rbegin(); it != layers.rend(); ++it)
                under = eng::Over(*it, under);
            worst = std::min(worst, eng::ContrastRatio(text.color, under));
        }
        return worst;
    }

    void Check(const std::string& when) {
        SCOPED_TRACE(std::string(screen.name) + ", " + when);
        const float ppp = screen.pixelsPerPoint;
        const eng::Rect safe = eng::UiRoster::Of(world()).safeArea().SafeRect(size());
        // What floats over the village, and what it must leave clear.
        std::vector<eng::GameObject*> floating, screenElements;
        for (game::UIGrid* grid : world().FindObjectsOfType<game::UIGrid>())
            if (Shows(grid->gameObject()) && !grid->keepOnScreen) floating.push_back(&grid->gameObject());
        for (const char* path :
             {"Screens/GameUI/Resources", "Screens/GameUI/PauseButton", "Canvas/Wave Timer", "Canvas/Wave Timer/Wave",
              "Canvas/Enemy Coming", "Canvas/Wave Result", "Canvas/Merchant Panel", "Canvas/Blacksmith Panel",
              "Screens/MainMenu/Title", "Screens/MainMenu/Welcome", "Screens/MainMenu/Tap To Start"})
            if (eng::GameObject* go = Object(path); go && Shows(*go)) screenElements.push_back(go);
        for (eng::GameObject* panel : floating)
            for (eng::GameObject* element : screenElements)
                EXPECT_TRUE(panel == element || !Meet(RectOf(*panel), RectOf(*element)))
                    << panel->path() << " covers " << element->path();
        // A construction panel the screen's edge cuts reads as another cost.
        for (game::BuilderUIGrid* grid : world().FindObjectsOfType<game::BuilderUIGrid>()) {
            if (!Shows(grid->gameObject())) continue;
            eng::Rect r = RectOf(grid->gameObject());
            EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.x + r.width <= safe.x + safe.width + 0.5f &&
                        r.y + r.height <= safe.y + safe.height + 0.5f)
                << grid->gameObject().path() << " is cut by the screen's edge: " << r.x << "," << r.y << " " << r.width
                << "x" << r.height;
        }
        // The panels the player works with: on the screen, clear of the counters.
        for (const char* path : {"Canvas/Merchant Panel", "Canvas/Blacksmith Panel", "Canvas/Wave Result"}) {
            eng::GameObject* shop = Object(path);
            if (!shop || !Shows(*shop)) continue;
            eng::Rect r = RectOf(*shop);
            EXPECT_TRUE(r.x >= safe.x - 0.5f && r.y >= safe.y - 0.5f && r.x + r.width <= safe.x + safe.width + 0.5f &&
                        r.y + r.height <= safe.y + safe.height + 0.5f)
                << path << " runs off the screen: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            for (const char* other : {"Screens/GameUI/Resources", "Screens/GameUI/PauseButton"})
                EXPECT_FALSE(Meet(r, RectOf(*Object(other)))) << path << " covers " << other;
        }

        for (eng::Text* text : world().FindObjectsOfType<eng::Text>()) {
            eng::GameObject& go = text->gameObject();
            if (!Shows(go) || text->text.empty() || !go.GetComponent<eng::RectTransform>()) continue;
            if (eng::Canvas::RootCanvasOf(go)->isWorldSpace()) continue;
            const std::string path = go.path();
            const float pixels = static_cast<float>(text->fontSize) * std::fabs(go.transform.lossyScale().y);
            const bool count = go.name == "Count" || go.name == "Price" || go.name == "Required" || go.name == "Gold";
            EXPECT_GE(pixels / ppp, count ? kLeastCount : kLeastText) << path << " \"" << text->text << "\"";
            eng::Rect box = RectOf(go);
            std::vector<std::string> lines = stackstead::WrapText(font, text->text, pixels, box.width);
            for (const std::string& line : lines)
                EXPECT_LE(font.LineWidth(line, pixels), box.width + 1) << path << " \"" << line << "\"";
            EXPECT_LE(pixels * 1.15f * static_cast<float>(lines.size()), box.height + 1) << path;
            // Light letters are edged in dark and read on anything; dark ones need a light row.
            if (eng::WantsLightOutline(text->color)) {
                EXPECT_GE(WorstContrast(*text), kLeastContrast) << path << " \"" << text->text << "\"";
            }
        }
        for (eng::Button* button : world().FindObjectsOfType<eng::Button>()) {
            eng::GameObject& go = button->gameObject();
            if (!Shows(go) || eng::Canvas::RootCanvasOf(go)->isWorldSpace()) continue;
            eng::Rect r = RectOf(go);
            EXPECT_GE(std::min(r.width, r.height) / ppp, kLeastTarget) << go.path();
        }
    }
};

class ScreenLayout : public testing::TestWithParam<Screen> {};

TEST_P(ScreenLayout, EveryScreenOfAPlayReadsAndFitsAtThisSize) {
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no font at " << kFont;
    Village v(GetParam());
    ASSERT_TRUE(v.started);
    v.Run("step 1s");
    v.Check("the main menu");
    v.Run("tap Screens/MainMenu");
    v.Run("step 1.5s");
    v.Check("walking");
    // From the first wave on, the timer and its wave's number show beside the shops.
    v.Child("Canvas", "Wave Timer")->SetActive(true);
    v.StandAt({-14, 0, -3});
    ASSERT_TRUE(v.Object("Canvas/Merchant Panel")->activeInHierarchy());
    v.Check("the merchant");
    v.StandAt({14, 0, -3});
    ASSERT_TRUE(v.Object("Canvas/Blacksmith Panel")->activeInHierarchy());
    v.Check("the blacksmith");
    v.StandAt({6, 0, -5.2f});
    v.Check("a builder zone");
    // A wave's banner, and its results, as the spawner shows them.
    v.StandAt({0, 0, -10});
    v.Child("Canvas", "Enemy Coming")->SetActive(true);
    v.Child("Canvas", "Wave Timer")->SetActive(true);
    v.Run("step 0.5s");
    v.Check("a wave's banner");
    v.Child("Canvas", "Enemy Coming")->SetActive(false);
    eng::GameObject* result = v.Child("Canvas", "Wave Result");
    result->SetActive(true);
    result->GetComponent<game::WaveResultManager>()->ShowUI(3, 5, 2);
    v.Run("step 1.5s");
    v.Check("a wave's results");
    v.Run("tap Screens/GameUI/PauseButton");
    v.Run("step 0.5s");
    v.Check("paused");
}

// Phones by their screens' pixels and points; the notch and the home bar as such
// phones report them.
INSTANTIATE_TEST_SUITE_P(Phones, ScreenLayout,
                         testing::Values(Screen{"1080x2340 notch", 1080, 2340, 3, {132, 0, 102, 0}},
                                         Screen{"720x1280", 720, 1280, 2, {}},
                                         Screen{"1536x2048 tablet", 1536, 2048, 2, {48, 0, 40, 0}},
                                         Screen{"1920x1080 landscape", 1920, 1080, 1, {}},
                                         Screen{"390x844 at 3", 1170, 2532, 3, {141, 0, 102, 0}}),
                         [](const testing::TestParamInfo<Screen>& info) {
                             std::string n;
                             for (char c : std::string(info.param.name))
                                 n += std::isalnum(c) ? c : '_';
                             return n;
                         });

}  // namespace
