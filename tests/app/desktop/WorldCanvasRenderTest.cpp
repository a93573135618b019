// World-space panels drawn by the interface renderer after the world, in this
// process on an offscreen framebuffer (under a virtual display when there is none).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/desktop/SceneRenderer.h"
#include "app/desktop/UiRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/app/desktop/GlTestSupport.h"

namespace {

constexpr int kSize = 160;
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The camera 6 in front of a green panel 2 x 1 world units (200 x 100 canvas units
// at 0.01) whose centre is at (0, 1, 0), with a white label across its lower half.
struct PanelScene {
    eng::World world;
    eng::Camera* camera;
    eng::GameObject* panel;
    eng::RectTransform* label;
    PanelScene() {
        eng::GameObject* cam = world.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform.SetPosition({0, 1, -6});
        camera = cam->AddComponent<eng::Camera>();
        camera->backgroundColor = {0, 0, 1, 1};
        world.CreateObject("Sun")->AddComponent<eng::Light>();

        panel = world.CreateObject("Panel");
        world.BeginBatch();  // as a scene file makes it: the mode is set before the canvas wakes
        panel->AddComponent<eng::Canvas>()->renderMode = eng::CanvasRenderMode::WorldSpace;
        panel->AddComponent<eng::RectTransform>()->sizeDelta = {200, 100};
        panel->transform.SetPosition({0, 1, 0});
        panel->transform.SetLocalScale({0.01f, 0.01f, 0.01f});
        world.EndBatch();
        eng::GameObject* back = world.CreateObject("Back", &panel->transform);
        auto* rt = back->AddComponent<eng::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {};
        back->AddComponent<eng::Image>()->color = {0, 1, 0, 1};
        eng::GameObject* text = world.CreateObject("Label", &panel->transform);
        label = text->AddComponent<eng::RectTransform>();
        label->anchorMin = {0, 0};
        label->anchorMax = {1, 0.5f};
        label->sizeDelta = {};
        auto* t = text->AddComponent<eng::Text>();
        t->text = "MMMM";
        t->fontSize = 40;
        t->alignment = eng::TextAnchor::MiddleCenter;
        t->color = {1, 1, 1, 1};
    }
    eng::MeshRenderer* Box(eng::Vec3 at, float size) {
        eng::GameObject* b = world.CreateObject("Box");
        b->transform.SetPosition(at);
        b->transform.SetLocalScale({size, size, size});
        auto* r = b->AddComponent<eng::MeshRenderer>();
        r->color = {1, 0, 0, 1};
        return r;
    }
    eng::Vec3 At(eng::Vec3 p) { return camera->WorldToScreenPoint(p, {kSize, kSize}); }
};

bool Green(const std::vector<unsigned char>& p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; }
bool Red(const std::vector<unsigned char>& p) { return p[0] > 60 && p[1] < 40 && p[2] < 40; }
bool Background(const std::vector<unsigned char>& p) { return p[0] < 10 && p[1] < 10 && p[2] > 245; }
bool White(const std::vector<unsigned char>& p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }

std::string Show(const std::vector<unsigned char>& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
}

}  // namespace

TEST(WorldCanvasRenderer, APanelIsDrawnWhereTheCameraSeesItAndTheSceneInFrontHidesIt) {
    if (!gl_test::CanDraw()) GTEST_SKIP() << test_display::kSkip;
    if (!std::filesystem::exists(kFont)) GTEST_SKIP() << "no font at " << kFont;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    stackstead::SceneRenderer sceneRenderer;
    stackstead::UiRenderer uiRenderer;
    ASSERT_TRUE(sceneRenderer.Init(error)) << error;
    ASSERT_TRUE(uiRenderer.Init(kFont, error)) << error;
    PanelScene scene;
    // A box in front of the panel's upper left, and one behind its upper right.
    scene.Box({-0.6f, 1.3f, -1}, 0.3f);
    scene.Box({0.6f, 1.3f, 1}, 0.6f);
    auto draw = [&] {
        sceneRenderer.Render(scene.world, kSize, kSize);
        uiRenderer.Render(scene.world, kSize, kSize);
    };

    draw();
    EXPECT_EQ(uiRenderer.drawCalls(), 1);
    auto upperMiddle = screen.Pixel(scene.At({0, 1.3f, 0}));
    EXPECT_TRUE(Green(upperMiddle)) << Show(upperMiddle);
    auto hidden = screen.Pixel(scene.At({-0.6f, 1.3f, -1.2f}));
    EXPECT_TRUE(Red(hidden)) << Show(hidden);  // the nearer box covers the panel
    auto covering = screen.Pixel(scene.At({0.6f, 1.3f, 0}));
    EXPECT_TRUE(Green(covering)) << Show(covering);  // the panel covers the farther box
    EXPECT_TRUE(Background(screen.Pixel(scene.At({1.5f, 1, 0}))));
    EXPECT_TRUE(Background(screen.Pixel(scene.At({0, 1.7f, 0}))));

    // The label is written on the panel: white glyphs, and green between them.
    auto corners = scene.label->GetWorldCorners({kSize, kSize});
    eng::Vec3 lo = scene.At(corners[0]), hi = scene.At(corners[2]);
    int white = 0, green = 0;
    for (int y = static_cast<int>(lo.y) + 1; y < static_cast<int>(hi.y); ++y)
        for (int x = static_cast<int>(lo.x) + 1; x < static_cast<int>(hi.x); ++x) {
            auto p = screen.Pixel({static_cast<float>(x), static_cast<float>(y), 0});
            white += White(p);
            green += Green(p);
        }
    EXPECT_GT(white, 20);
    EXPECT_GT(green, white);

    // Turned away it still shows, as placed; behind the camera it does not.
    scene.panel->transform.SetEulerAngles({0, 180, 0});
    draw();
    EXPECT_TRUE(Green(screen.Pixel(scene.At({0, 1.3f, 0}))));
    scene.panel->transform.SetEulerAngles({});
    scene.panel->transform.SetPosition({0, 1, -9});
    draw();
    EXPECT_EQ(uiRenderer.drawCalls(), 1);  // drawn, and clipped away
    auto centre = screen.Pixel({kSize / 2.0f, kSize / 2.0f, 0});
    EXPECT_FALSE(Green(centre)) << Show(centre);
}
