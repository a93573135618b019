// Touches are tested against layouts and draw orders kept from one touch to the
// next: every change that moves what a touch meets must show in the next touch.
// Each case here is asked once before its change (so that something is kept) and
// once after.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchSimulator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

struct Ui {
    World world;
    GameObject* canvasObject;
    Canvas* canvas;
    EventSystem* events;

    Ui() {
        InputSystem::Of(world).SetScreenSize(1080, 1920);
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }
    Vec2 screen() { return InputSystem::Of(world).screenSize(); }
    Button* MakeButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
        GameObject* go = world.CreateObject(name, parent);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        go->AddComponent<Image>();
        return go->AddComponent<Button>();
    }
    Button* At(Vec2 p) { return events->ButtonAt(p, screen()); }
};

}  // namespace

TEST(TouchCache, EveryChangeToWhatATouchMeetsShowsInTheNextTouch) {
    // A 200x200 button at the screen's centre (540, 960) inside a full-screen panel;
    // after each change the button is wanted at `after` and no longer at the centre
    // (or, for `stillAtCentre`, at both).
    struct Case {
        const char* what;
        std::function<void(Ui&, Button&, RectTransform& panel)> change;
        Vec2 after;
        bool stillAtCentre = false;
    } cases[] = {
        {"anchored position",
         [](Ui&, Button& b, RectTransform&) {
             b.gameObject().GetComponent<RectTransform>()->anchoredPosition = {300, 0};
         },
         {840, 960}},
        {"size",
         [](Ui&, Button& b, RectTransform&) {
             b.gameObject().GetComponent<RectTransform>()->sizeDelta = {1000, 200};
         },
         {100, 960},
         true},
        {"pivot",
         [](Ui&, Button& b, RectTransform&) {
             b.gameObject().GetComponent<RectTransform>()->pivot = {0, 0.5f};
         },
         {720, 960},
         true},
        {"anchors",
         [](Ui&, Button& b, RectTransform&) {
             auto* rt = b.gameObject().GetComponent<RectTransform>();
             rt->anchorMin = rt->anchorMax = {1, 1};
         },
         {1079, 1919}},
        {"the parent's size",
         [](Ui&, Button& b, RectTransform& panel) {
             auto* rt = b.gameObject().GetComponent<RectTransform>();
             rt->anchorMin = {0, 0.5f};
             rt->anchorMax = {1, 0.5f};
             rt->sizeDelta = {0, 200};
             panel.sizeDelta = {-480, 0};  // 600 wide: the button follows
         },
         {800, 960},
         true},
        {"the parent's place",
         [](Ui&, Button&, RectTransform& panel) {
             panel.anchoredPosition = {0, -500};
         },
         {540, 460}},
        {"a move of the transform",
         [](Ui&, Button& b, RectTransform&) {
             b.transform().SetLocalPosition({0, 400, 0});
         },
         {540, 1360}},
        {"a move of the parent's transform",
         [](Ui&, Button&, RectTransform& panel) {
             panel.transform().SetLocalPosition({-300, 0, 0});
         },
         {240, 960}},
        {"the screen size",
         [](Ui& ui, Button&, RectTransform&) { InputSystem::Of(ui.world).SetScreenSize(2160, 3840); },
         {1080, 1920}},
        {"a scale of the canvas",
         [](Ui& ui, Button&, RectTransform&) {
             ui.canvas->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
             ui.canvas->constantScaleFactor = 3;
         },
         {540 + 250, 960},
         true},
        {"a rotation",
         [](Ui&, Button& b, RectTransform&) {
             auto* rt = b.gameObject().GetComponent<RectTransform>();
             rt->sizeDelta = {600, 20};
             b.transform().SetLocalEulerAngles({0, 0, 90});
         },
         {540, 1200},
         true},
    };
    for (const Case& k : cases) {
        Ui ui;
        auto* panelObject = ui.world.CreateObject("Panel", &ui.canvasObject->transform);
        auto* panel = panelObject->AddComponent<RectTransform>();
        panel->anchorMin = {0, 0};
        panel->anchorMax = {1, 1};
        panel->sizeDelta = {0, 0};
        Button* b = ui.MakeButton("Button", &panelObject->transform, {}, {200, 200});
        ASSERT_EQ(ui.At({540, 960}), b) << k.what;
        ASSERT_EQ(ui.At(k.after), nullptr) << k.what;
        k.change(ui, *b, *panel);
        EXPECT_EQ(ui.At(k.after), b) << k.what;
        EXPECT_EQ(ui.At({540, 960}), k.stillAtCentre ? b : nullptr) << k.what;
    }
}

TEST(TouchCache, ChangesInTheHierarchyChangeWhatIsOnTop) {
    Ui ui;
    Transform* root = &ui.canvasObject->transform;
    Button* first = ui.MakeButton("First", root, {}, {200, 200});
    Button* second = ui.MakeButton("Second", root, {}, {200, 200});
    const Vec2 centre{540, 960};
    EXPECT_EQ(ui.At(centre), second);  // the later sibling draws on top

    first->transform().SetAsLastSibling();
    EXPECT_EQ(ui.At(centre), first);
    first->transform().SetSiblingIndex(0);
    EXPECT_EQ(ui.At(centre), second);

    // Marked for destruction: gone from touches at once, before it is deleted.
    ui.world.Destroy(&second->gameObject());
    EXPECT_EQ(ui.At(centre), first);
    ui.world.Step(0);
    EXPECT_EQ(ui.At(centre), first);

    // A button added to an element that had none takes the element's touches.
    GameObject* plain = ui.world.CreateObject("Plain", root);
    auto* rt = plain->AddComponent<RectTransform>();
    rt->sizeDelta = {100, 100};
    plain->AddComponent<Image>();
    EXPECT_EQ(ui.At(centre), nullptr);  // an image without a button covers the one below
    Button* late = plain->AddComponent<Button>();
    EXPECT_EQ(ui.At(centre), late);

    // Moved under a canvas that draws on top, it is on top there.
    GameObject* topObject = ui.world.CreateObject("Top");
    auto* top = topObject->AddComponent<Canvas>();
    topObject->AddComponent<RectTransform>();
    top->sortingOrder = 5;
    plain->transform.SetParent(&first->transform(), false);
    EXPECT_EQ(ui.At(centre), late);
    first->transform().SetParent(&topObject->transform, false);
    EXPECT_EQ(ui.At(centre), late);  // the child still draws over its parent
    plain->transform.SetParent(root, false);
    EXPECT_EQ(ui.At(centre), first);  // the top canvas is above the first one
    top->sortingOrder = -5;
    EXPECT_EQ(ui.At(centre), late);
}

TEST(TouchCache, ACanvasMadeOrEnabledAfterTheFirstTouchTakesTouches) {
    Ui ui;
    TouchSimulator fingers;
    auto frame = [&] {
        fingers.Send(InputSystem::Of(ui.world));
        ui.world.Step(1.0f / 60);
    };
    frame();
    EXPECT_EQ(ui.At({540, 960}), nullptr);

    GameObject* later = ui.world.CreateObject("Later");
    auto* canvas = later->AddComponent<Canvas>();
    later->AddComponent<RectTransform>();
    Button* b = ui.MakeButton("Late", &later->transform, {}, {200, 200});
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    frame();
    fingers.Down(0, {540, 960});
    frame();
    fingers.Up(0);
    frame();
    EXPECT_EQ(clicks, 1);

    canvas->SetEnabled(false);
    EXPECT_EQ(ui.At({540, 960}), nullptr);
    canvas->SetEnabled(true);
    EXPECT_EQ(ui.At({540, 960}), b);
    later->SetActive(false);
    EXPECT_EQ(ui.At({540, 960}), nullptr);
    later->SetActive(true);
    EXPECT_EQ(ui.At({540, 960}), b);

    // Nested under another canvas it is laid out and hit as part of it.
    later->transform.SetParent(&ui.canvasObject->transform, false);
    EXPECT_EQ(ui.At({540, 960}), b);
    ui.canvas->SetEnabled(false);  // the outer canvas hides everything under it
    EXPECT_EQ(ui.At({540, 960}), nullptr);
}

TEST(TouchCache, AnElementShownLaterIsInItsPlaceAtItsFirstTouch) {
    Ui ui;
    Button* b = ui.MakeButton("Hidden", &ui.canvasObject->transform, {}, {200, 200});
    b->gameObject().SetActive(false);
    EXPECT_EQ(ui.At({540, 960}), nullptr);
    b->gameObject().GetComponent<RectTransform>()->anchoredPosition = {-300, 0};
    EXPECT_EQ(ui.At({240, 960}), nullptr);
    b->gameObject().SetActive(true);
    EXPECT_EQ(ui.At({240, 960}), b);
    EXPECT_EQ(ui.At({540, 960}), nullptr);
}

TEST(TouchCache, TheCurrentEventSystemIsTheFirstLiveOneInHierarchyOrder) {
    Ui ui;
    GameObject* other = ui.world.CreateObject("Other");
    EventSystem* second = other->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(ui.world), ui.events);
    ui.events->gameObject().SetActive(false);
    EXPECT_EQ(EventSystem::current(ui.world), second);
    ui.events->gameObject().SetActive(true);
    EXPECT_EQ(EventSystem::current(ui.world), ui.events);
    // Hierarchy order, not the order they woke in.
    other->transform.SetSiblingIndex(0);
    EXPECT_EQ(EventSystem::current(ui.world), second);
    ui.world.Destroy(other);
    EXPECT_EQ(EventSystem::current(ui.world), ui.events);
    ui.world.Step(0);
    EXPECT_EQ(EventSystem::current(ui.world), ui.events);
}
