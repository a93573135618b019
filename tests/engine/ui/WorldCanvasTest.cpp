#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchSimulator.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"

using namespace eng;

namespace {

constexpr Vec2 kScreen{1000, 500};

// A camera at the origin looking along +Z, and a panel 4 x 2 world units (400 x 200
// canvas units at 0.01) whose centre stands 10 in front of it. Its button, 80 x 40
// canvas units, sits right of and above the centre: world centre (1, 0.5, 10).
struct Panel {
    World world;
    Camera* camera;
    GameObject* panel;
    Canvas* canvas;
    Button* button;
    EventSystem* events;
    TouchSimulator fingers;
    int clicks = 0;

    Panel() {
        InputSystem::Of(world).SetScreenSize(static_cast<int>(kScreen.x), static_cast<int>(kScreen.y));
        GameObject* cam = world.CreateObject("Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        panel = MakeCanvas("Panel", {0, 0, 10});
        canvas = panel->GetComponent<Canvas>();
        button = MakeButton(panel, "Collect", {100, 50});
        button->onClick.AddListener([this] { ++clicks; });
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }
    GameObject* MakeCanvas(const std::string& name, Vec3 at) {
        GameObject* go = world.CreateObject(name);
        // Made as a scene file makes it: the fields are set before the canvas wakes.
        world.BeginBatch();
        go->transform.SetPosition(at);
        go->transform.SetLocalScale({0.01f, 0.01f, 0.01f});
        go->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
        go->AddComponent<RectTransform>()->sizeDelta = {400, 200};
        world.EndBatch();
        return go;
    }
    Button* MakeButton(GameObject* parent, const std::string& name, Vec2 at) {
        GameObject* go = world.CreateObject(name, &parent->transform);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = {80, 40};
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
    // Where a world point shows on the screen.
    Vec2 Shown(Vec3 p) {
        Vec3 s = camera->WorldToScreenPoint(p, kScreen);
        return {s.x, s.y};
    }
    Vec3 ButtonCentre() {
        auto c = button->gameObject().GetComponent<RectTransform>()->GetWorldCorners(kScreen);
        return (c[0] + c[2]) * 0.5f;
    }
    void Tap(Vec2 at) {
        fingers.Down(0, at);
        fingers.Send(InputSystem::Of(world));
        world.Step(1.0f / 60);
        fingers.Up(0);
        fingers.Send(InputSystem::Of(world));
        world.Step(1.0f / 60);
    }
};

void ExpectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

}  // namespace

TEST(WorldCanvas, StaysWhereItsTransformPutsItAndItsCornersAreScenePoints) {
    Panel p;
    p.panel->GetComponent<RectTransform>()->pivot = {0, 0};  // the transform holds the lower left corner
    p.canvas->UpdateLayout(kScreen);
    EXPECT_EQ(p.panel->transform.position(), (Vec3{0, 0, 10}));
    EXPECT_EQ(p.panel->transform.localScale(), (Vec3{0.01f, 0.01f, 0.01f}));
    EXPECT_EQ(p.canvas->ScaleFactorFor(kScreen), 1);
    EXPECT_EQ(p.canvas->SizeFor(kScreen), (Vec2{400, 200}));
    auto panel = p.panel->GetComponent<RectTransform>()->GetWorldCorners(kScreen);
    ExpectNear(panel[0], {0, 0, 10});
    ExpectNear(panel[1], {0, 2, 10});
    ExpectNear(panel[2], {4, 2, 10});
    ExpectNear(panel[3], {4, 0, 10});
    // Anchors are in the panel's rectangle wherever its pivot is: the button's centre
    // is 100, 50 from the panel's middle (2, 1).
    auto button = p.button->gameObject().GetComponent<RectTransform>()->GetWorldCorners(kScreen);
    ExpectNear(button[0], {2.6f, 1.3f, 10});
    ExpectNear(button[2], {3.4f, 1.7f, 10});
    // A stretched child fills the panel.
    GameObject* fill = p.world.CreateObject("Fill", &p.panel->transform);
    auto* rt = fill->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {};
    auto filled = rt->GetWorldCorners(kScreen);
    ExpectNear(filled[0], {0, 0, 10});
    ExpectNear(filled[2], {4, 2, 10});
    EXPECT_TRUE(rt->InWorldSpace());
}

TEST(WorldCanvas, ATapOnTheShownButtonClicksItAndOneBesideOrBehindTheCameraDoesNot) {
    struct Case {
        const char* name;
        Vec3 position;
        Vec3 euler;
        Vec2 tapOffset;  // pixels from where the button's centre shows
        bool clicks;
    } cases[] = {
        {"facing the camera", {0, 0, 10}, {}, {0, 0}, true},
        {"near its edge", {0, 0, 10}, {}, {14, 6}, true},
        {"beside it", {0, 0, 10}, {}, {30, 0}, false},
        {"above it", {0, 0, 10}, {}, {0, 15}, false},
        {"tilted back", {0, -2, 10}, {50, 0, 0}, {0, 0}, true},
        {"turned and off centre", {-3, 1, 6}, {0, -40, 0}, {0, 0}, true},
        {"behind the camera", {0, 0, -10}, {}, {0, 0}, false},
        {"edge on", {0, 0, 10}, {0, 90, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        p.panel->transform.SetPosition(c.position);
        p.panel->transform.SetEulerAngles(c.euler);
        p.canvas->UpdateLayout(kScreen);
        Vec2 at = p.Shown(p.ButtonCentre()) + c.tapOffset;
        p.Tap(at);
        EXPECT_EQ(p.clicks, c.clicks ? 1 : 0) << at.x << "," << at.y;
        EXPECT_EQ(p.events->IsTouchTaken(0), c.clicks);
    }
}

TEST(WorldCanvas, ScreenCanvasesAreOnTopAndTheNearerPanelTakesTheTouch) {
    Panel p;
    Vec2 at = p.Shown(p.ButtonCentre());
    EXPECT_EQ(p.events->ButtonAt(at, kScreen), p.button);

    // Another panel half way to the camera, with a button over the same line of sight.
    GameObject* nearer = p.MakeCanvas("Nearer", {0, 0, 5});
    Button* front = p.MakeButton(nearer, "Front", {50, 25});
    EXPECT_EQ(p.events->ButtonAt(at, kScreen), front);
    EXPECT_EQ(p.events->RaycastAll(at, kScreen).size(), 2u);
    nearer->SetActive(false);
    EXPECT_EQ(p.events->ButtonAt(at, kScreen), p.button);

    // A screen-space button over the same pixel is hit first.
    GameObject* hud = p.world.CreateObject("Hud");
    hud->AddComponent<Canvas>()->sortingOrder = -5;  // even below the world in order
    hud->AddComponent<RectTransform>();
    GameObject* cover = p.world.CreateObject("Cover", &hud->transform);
    cover->AddComponent<RectTransform>()->sizeDelta = {3000, 3000};
    cover->AddComponent<Image>();
    Button* hudButton = cover->AddComponent<Button>();
    EXPECT_EQ(p.events->ButtonAt(at, kScreen), hudButton);
    EXPECT_EQ(p.events->RaycastAll(at, kScreen).size(), 2u);

    // Without a main camera the panels take no touches.
    hud->SetActive(false);
    p.camera->SetEnabled(false);
    EXPECT_EQ(p.events->ButtonAt(at, kScreen), nullptr);
}

TEST(WorldCanvas, TheRenderModeIsSceneData) {
    ComponentRegistry reg;
    RegisterUiComponents(reg);
    World world;
    GameObject* go = world.CreateObject("Panel");
    std::string error;
    Component* c = reg.AddComponent(*go, "Canvas", error);
    ASSERT_NE(c, nullptr) << error;
    ASSERT_TRUE(reg.WriteField(*c, "renderMode", "WorldSpace", error)) << error;
    EXPECT_TRUE(static_cast<Canvas*>(c)->isWorldSpace());
    EXPECT_FALSE(reg.WriteField(*c, "renderMode", "Overlay", error));
    EXPECT_NE(error.find("ScreenSpace, WorldSpace"), std::string::npos) << error;
}
