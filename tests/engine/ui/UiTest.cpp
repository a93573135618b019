#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchSimulator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenInsets.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRoster.h"

using namespace eng;

namespace {

struct UiFixture {
    World world;
    GameObject* canvasObject;
    Canvas* canvas;
    EventSystem* events;
    TouchSimulator fingers;

    // The default 1080 x 1920 screen gives a scale factor of 1, so tests that keep it can read
    // canvas units as pixels, with the centre at (540, 960).
    explicit UiFixture(int w = 1080, int h = 1920) {
        InputSystem::Of(world).SetScreenSize(w, h);
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<RectTransform>();
        events = world.CreateObject("EventSystem")->AddComponent<EventSystem>();
    }
    Vec2 screen() { return InputSystem::Of(world).screenSize(); }
    // A null parent means the canvas. Anchors and pivot keep their defaults, so `pos` is the
    // offset of the element's centre from its parent's centre until a test changes them.
    RectTransform* Element(const std::string& name, Transform* parent, Vec2 pos, Vec2 size) {
        GameObject* go = world.CreateObject(name, parent ? parent : &canvasObject->transform);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    // The Image is what a touch hits, so the button needs one to be found. `clicks` may be null,
    // and then no listener is added; otherwise the pointer is captured and the counter must exist
    // whenever a click can fire.
    Button* MakeButton(const std::string& name, Transform* parent, Vec2 pos, Vec2 size, int* clicks) {
        RectTransform* rt = Element(name, parent, pos, size);
        rt->gameObject().AddComponent<Image>();
        auto* b = rt->gameObject().AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Changes made to `fingers` reach the world only through this Send, which must come before
    // Step for the step to see them. A tap therefore takes two frames: Down, Frame, Up, Frame.
    void Frame() {
        fingers.Send(InputSystem::Of(world));
        world.Step(1.0f / 60);
    }
};

void ExpectRect(Rect r, Rect want) {
    EXPECT_NEAR(r.x, want.x, 1e-3f);
    EXPECT_NEAR(r.y, want.y, 1e-3f);
    EXPECT_NEAR(r.width, want.width, 1e-3f);
    EXPECT_NEAR(r.height, want.height, 1e-3f);
}

}  // namespace

// Width and height are each divided by the 1080 x 1920 reference, and the ratios are blended as
// logarithms. At 2160 x 960 they are 2 and 0.5, whose logs cancel at match 0.5 and give 1, where a
// plain mean would give 1.25. At 1080 x 3840 they are 1 and 2, giving the square root of 2.
TEST(Canvas, ScaleFactorFollowsWidthHeightOrALogBlend) {
    struct Case {
        Vec2 screen;
        float match;
        float want;
    } cases[] = {
        {{1080, 1920}, 0, 1},         {{540, 960}, 0, 0.5f},  {{2160, 1920}, 0, 2},
        {{2160, 1920}, 1, 1},         {{2160, 960}, 0.5f, 1}, {{1080, 3840}, 0.5f, 1.41421356f},
        {{720, 1280}, 1, 0.6666667f},
    };
    World world;
    auto* c = world.CreateObject("Canvas")->AddComponent<Canvas>();
    for (const Case& k : cases) {
        c->matchWidthOrHeight = k.match;
        EXPECT_NEAR(c->ScaleFactorFor(k.screen), k.want, 1e-5f)
            << k.screen.x << "x" << k.screen.y << " match " << k.match;
    }
    // In this mode the screen size plays no part: 100 x 100 still yields the constant.
    c->uiScaleMode = CanvasScaleMode::ConstantPixelSize;
    c->constantScaleFactor = 3;
    EXPECT_FLOAT_EQ(c->ScaleFactorFor({100, 100}), 3);
}

// A least unit size in points holds on a small, dense screen and gives way to the
// scaler wherever that is larger already.
TEST(Canvas, ScaleFactorKeepsALeastUnitSizeInPoints) {
    struct Case {
        Vec2 screen;
        float pixelsPerPoint, least, want;
    } cases[] = {
        {{720, 1280}, 2, 0.4f, 0.8f},         // a 360 x 640 point phone: raised
        {{720, 1280}, 2, 0, 0.6666667f},      // no least
        {{720, 1280}, 1, 0.4f, 0.6666667f},   // the same pixels as a large screen: the scaler's
        {{1920, 1080}, 1, 0.4f, 1},           // landscape, one pixel a point
        {{1170, 2532}, 3, 0.4f, 1.2f},        // 390 x 844 points
        {{720, 1280}, -5, 0.4f, 0.6666667f},  // a nonsense ratio counts as 1
    };
    World world;
    auto* c = world.CreateObject("Canvas")->AddComponent<Canvas>();
    c->matchWidthOrHeight = 0.5f;
    for (const Case& k : cases) {
        UiRoster::Of(world).SetPixelsPerPoint(k.pixelsPerPoint);
        c->minPointsPerUnit = k.least;
        EXPECT_NEAR(c->ScaleFactorFor(k.screen), k.want, 1e-5f)
            << k.screen.x << "x" << k.screen.y << " at " << k.pixelsPerPoint << ", least " << k.least;
    }
}

TEST(RectTransform, ScreenRectsResolveAnchorsPivotsParentsAndScale) {
    UiFixture ui(540, 960);  // scale factor 0.5 against 1080 x 1920
    // Offsets and sizes are both halved: the centre lands at 270 + 50 = 320, and half the 100
    // pixel width takes the left edge back to 270.
    RectTransform* centred = ui.Element("Centred", nullptr, {100, 0}, {200, 100});
    RectTransform* topRight = ui.Element("TopRight", nullptr, {-50, -50}, {100, 100});
    topRight->anchorMin = topRight->anchorMax = topRight->pivot = {1, 1};
    RectTransform* stretch = ui.Element("Stretch", nullptr, {}, {-100, -200});
    // With anchors apart, sizeDelta is added to the parent's size: 540 - 50 = 490 wide and 960 -
    // 100 = 860 high, centred, hence the corner at (25, 50).
    stretch->anchorMin = {0, 0};
    stretch->anchorMax = {1, 1};
    RectTransform* child = ui.Element("Child", &topRight->transform(), {0, 0}, {20, 20});
    // Anchors and pivot at zero pin the child's lower left corner to its parent's, so it shares
    // the corner (465, 885) of TopRight.
    child->anchorMin = child->anchorMax = {0, 0};
    child->pivot = {0, 0};
    RectTransform* scaled = ui.Element("Scaled", nullptr, {0, 0}, {100, 100});
    // The local scale multiplies the canvas scale and grows the element about its pivot: 100 * 0.5
    // * 2 = 100 pixels, reaching 50 to each side of (270, 480).
    scaled->transform().SetLocalScale({2, 2, 1});

    Vec2 s = ui.screen();
    ExpectRect(centred->GetScreenRect(s), {270 + 50 - 50, 480 - 25, 100, 50});
    EXPECT_NEAR(centred->GetScreenPosition(s).x, 320, 1e-3f);
    ExpectRect(topRight->GetScreenRect(s), {540 - 25 - 50, 960 - 25 - 50, 50, 50});
    ExpectRect(stretch->GetScreenRect(s), {25, 50, 490, 860});
    ExpectRect(child->GetScreenRect(s), {465, 885, 10, 10});
    ExpectRect(scaled->GetScreenRect(s), {220, 430, 100, 100});

    // The same layout on a screen of another size keeps its anchors.
    InputSystem::Of(ui.world).SetScreenSize(1080, 1920);
    ExpectRect(topRight->screenRect(), {1080 - 50 - 100, 1920 - 50 - 100, 100, 100});
}

TEST(RectTransform, ScreenCanvasesKeepTheirInterfaceInsideTheSafeArea) {
    struct Case {
        const char* name;
        Vec2 screen;
        ScreenInsets insets;  // top, right, bottom, left
        Rect safe;            // pixels
    } cases[] = {
        {"no inset", {1080, 1920}, {}, {0, 0, 1080, 1920}},
        {"notch on top, home bar below", {1080, 1920}, {132, 0, 60, 0}, {0, 60, 1080, 1728}},
        {"landscape, notch at a side", {1920, 1080}, {0, 132, 63, 132}, {132, 63, 1656, 1017}},
        // Clamped, not refused: a resize may shrink the screen under insets that fitted.
        {"sides wider than the screen", {1080, 1920}, {0, 300, 0, 900}, {810, 0, 0, 1920}},
        {"top taller than the screen", {1080, 1920}, {2500, 0, 0, 0}, {0, 0, 1080, 0}},
        {"negative and non-finite insets", {1080, 1920}, {-40, NAN, INFINITY, -1}, {0, 0, 1080, 1920}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRect(c.insets.SafeRect(c.screen), c.safe);

        UiFixture ui(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        UiRoster::Of(ui.world).SetSafeArea(c.insets);
        const float s = ui.canvas->ScaleFactorFor(c.screen);
        // A pause button in the top right corner, as the screens have it.
        int clicks = 0;
        Button* pause = ui.MakeButton("Pause", nullptr, {-90, -90}, {120, 120}, &clicks);
        auto* pauseRect = pause->gameObject().GetComponent<RectTransform>();
        pauseRect->anchorMin = pauseRect->anchorMax = {1, 1};
        // A screen whose background bleeds to the edges, with a title stretched across it.
        RectTransform* screen = ui.Element("Screen", nullptr, {}, {0, 0});
        screen->anchorMin = {0, 0};
        screen->anchorMax = {1, 1};
        screen->ignoreSafeArea = true;
        RectTransform* title = ui.Element("Title", &screen->transform(), {}, {0, 0});
        title->anchorMin = {0, 0};
        title->anchorMax = {1, 1};
        // A question over that screen, its dim marked again: it bleeds too, its card does not.
        RectTransform* dim = ui.Element("Dim", &screen->transform(), {}, {0, 0});
        dim->anchorMin = {0, 0};
        dim->anchorMax = {1, 1};
        dim->ignoreSafeArea = true;
        RectTransform* card = ui.Element("Card", &dim->transform(), {}, {0, 0});
        card->anchorMin = {0, 0};
        card->anchorMax = {1, 1};
        // A panel that does not bleed; under it the mark changes nothing.
        RectTransform* panel = ui.Element("Panel", nullptr, {}, {0, 0});
        panel->anchorMin = {0, 0};
        panel->anchorMax = {1, 1};
        RectTransform* inner = ui.Element("Inner", &panel->transform(), {}, {0, 0});
        inner->anchorMin = {0, 0};
        inner->anchorMax = {1, 1};
        inner->ignoreSafeArea = true;

        const Rect button{c.safe.max().x - 150 * s, c.safe.max().y - 150 * s, 120 * s, 120 * s};
        ExpectRect(pauseRect->GetScreenRect(c.screen), button);
        ExpectRect(screen->GetScreenRect(c.screen), {0, 0, c.screen.x, c.screen.y});
        ExpectRect(title->GetScreenRect(c.screen), c.safe);
        ExpectRect(dim->GetScreenRect(c.screen), {0, 0, c.screen.x, c.screen.y});
        ExpectRect(card->GetScreenRect(c.screen), c.safe);
        ExpectRect(panel->GetScreenRect(c.screen), c.safe);
        ExpectRect(inner->GetScreenRect(c.screen), c.safe);

        // The layout of a whole canvas (what is drawn) and the touches agree with the queries.
        ui.canvas->UpdateLayout(c.screen);
        Vec3 placed = pauseRect->transform().position();
        EXPECT_NEAR(placed.x, button.center().x, 1e-2f);
        EXPECT_NEAR(placed.y, button.center().y, 1e-2f);
        for (auto [what, rect, want] :
             {std::tuple{"dim", dim, Rect{0, 0, c.screen.x, c.screen.y}}, std::tuple{"card", card, c.safe}}) {
            SCOPED_TRACE(what);
            EXPECT_NEAR(rect->transform().position().x, want.center().x, 1e-2f);
            EXPECT_NEAR(rect->transform().position().y, want.center().y, 1e-2f);
        }
        if (button.width > 0 && button.height > 0) {
            ui.fingers.Down(0, button.center());
            ui.Frame();
            ui.fingers.Up(0);
            ui.Frame();
            EXPECT_EQ(clicks, 1);
        }
    }
}

// A canvas laid out frame after frame skips what did not change; after every kind
// of change its elements stand where a first layout of the same tree puts them.
TEST(RectTransform, AKeptLayoutEndsWhereAFirstLayoutDoesAfterEachChange) {
    // A background bleeding to the screen's edges with a card kept to the safe part of
    // it, a dim marked again under it, and a plain panel with a label.
    struct Tree {
        UiFixture ui;
        RectTransform *background, *card, *dim, *panel, *label;
        Tree() {
            auto stretched = [&](const char* name, Transform* parent) {
                RectTransform* r = ui.Element(name, parent, {}, {0, 0});
                r->anchorMin = {0, 0};
                r->anchorMax = {1, 1};
                return r;
            };
            background = stretched("Background", nullptr);
            background->ignoreSafeArea = true;
            card = stretched("Card", &background->transform());
            card->sizeDelta = {-40, -300};
            dim = stretched("Dim", &background->transform());
            dim->ignoreSafeArea = true;
            panel = ui.Element("Panel", nullptr, {0, -200}, {600, 400});
            label = ui.Element("Label", &panel->transform(), {10, 20}, {300, 80});
            UiRoster::Of(ui.world).SetSafeArea({132, 0, 60, 0});
        }
        std::vector<RectTransform*> all() { return {background, card, dim, panel, label}; }
    };
    const std::pair<const char*, std::function<void(Tree&)>> changes[] = {
        {"nothing", [](Tree&) {}},
        {"the card's size",
         [](Tree& t) {
             t.card->sizeDelta = {-80, -200};
         }},
        {"the card's place",
         [](Tree& t) {
             t.card->anchoredPosition = {15, -25};
         }},
        {"the background's scale, which its safe part follows",
         [](Tree& t) {
             t.background->transform().SetLocalScale({0.8f, 0.9f, 1});
         }},
        {"the safe area",
         [](Tree& t) {
             UiRoster::Of(t.ui.world).SetSafeArea({200, 30, 90, 30});
         }},
        {"the screen", [](Tree& t) { InputSystem::Of(t.ui.world).SetScreenSize(1170, 2532); }},
        {"the panel's pivot and anchors",
         [](Tree& t) {
             t.panel->pivot = {0, 1};
             t.panel->anchorMin = t.panel->anchorMax = {0.2f, 0.8f};
         }},
        {"the label marked to bleed, which under a plain panel changes nothing",
         [](Tree& t) { t.label->ignoreSafeArea = true; }},
        {"the dim no longer marked", [](Tree& t) { t.dim->ignoreSafeArea = false; }},
    };
    Tree kept;
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(changes[i].first);
        changes[i].second(kept);
        kept.ui.canvas->UpdateLayout(kept.ui.screen());
        Tree first;
        for (size_t j = 0; j <= i; ++j)
            changes[j].second(first);
        first.ui.canvas->UpdateLayout(first.ui.screen());
        std::vector<RectTransform*> a = kept.all(), b = first.all();
        for (size_t k = 0; k < a.size(); ++k) {
            SCOPED_TRACE(a[k]->gameObject().name);
            EXPECT_EQ(a[k]->transform().position(), b[k]->transform().position());
            ExpectRect(a[k]->laidOutRect(), b[k]->laidOutRect());
        }
    }
}

// Queries lay out only the line from the canvas to the element, reusing what each
// parent kept; after every kind of change they answer, to the bit, what the same
// queries give on a tree that has not been asked before.
TEST(RectTransform, AQueryAfterAChangeAnswersAsOnAFreshTree) {
    // A background bleeding to the edges with a card kept to its safe part, and a
    // panel with a row holding an icon; two levels under the canvas each way.
    struct Tree {
        UiFixture ui;
        RectTransform *background, *card, *panel, *row, *icon;
        Tree() {
            background = ui.Element("Background", nullptr, {}, {0, 0});
            background->anchorMin = {0, 0};
            background->anchorMax = {1, 1};
            background->ignoreSafeArea = true;
            card = ui.Element("Card", &background->transform(), {0, 40}, {-40, -300});
            card->anchorMin = {0, 0};
            card->anchorMax = {1, 1};
            panel = ui.Element("Panel", nullptr, {0, -200}, {600, 400});
            row = ui.Element("Row", &panel->transform(), {10, 20}, {500, 120});
            row->anchorMin = {0, 0.5f};
            row->anchorMax = {1, 0.5f};
            icon = ui.Element("Icon", &row->transform(), {-30, 5}, {64, 48});
            icon->anchorMin = icon->anchorMax = {1, 0.5f};
            UiRoster::Of(ui.world).SetSafeArea({132, 0, 60, 0});
        }
        // Deepest first, so that nothing above a queried element was laid out by an
        // earlier query of this round.
        std::vector<RectTransform*> deepestFirst() { return {icon, row, panel, card, background}; }
    };
    const std::pair<const char*, std::function<void(Tree&)>> changes[] = {
        {"nothing", [](Tree&) {}},
        {"the icon's size",
         [](Tree& t) {
             t.icon->sizeDelta = {80, 40};
         }},
        {"the icon's anchors and pivot",
         [](Tree& t) {
             t.icon->anchorMin = {0.25f, 0};
             t.icon->anchorMax = {0.75f, 1};
             t.icon->pivot = {0, 1};
         }},
        {"the icon's place",
         [](Tree& t) {
             t.icon->anchoredPosition = {12, -7};
         }},
        {"the icon moved through its transform, as a tween moves it",
         [](Tree& t) {
             t.icon->GetScreenRect(t.ui.screen());
             t.icon->transform().SetLocalPosition({33, -21, 0});
             t.icon->GetScreenRect(t.ui.screen());
         }},
        {"the row's size and pivot",
         [](Tree& t) {
             t.row->sizeDelta = {-60, 150};
             t.row->pivot = {0.2f, 0.7f};
         }},
        {"the panel's anchors",
         [](Tree& t) {
             t.panel->anchorMin = t.panel->anchorMax = {0.3f, 0.6f};
         }},
        {"the screen", [](Tree& t) { InputSystem::Of(t.ui.world).SetScreenSize(1170, 2532); }},
        {"the safe area",
         [](Tree& t) {
             UiRoster::Of(t.ui.world).SetSafeArea({200, 30, 90, 30});
         }},
        {"the canvas's reference size",
         [](Tree& t) {
             t.ui.canvas->referenceResolution = {720, 1280};
         }},
        {"the icon put on the card", [](Tree& t) { t.icon->transform().SetParent(&t.card->transform(), false); }},
        {"the background's scale, which the card's area follows",
         [](Tree& t) {
             t.background->transform().SetLocalScale({0.8f, 0.9f, 1});
         }},
        {"the card's size",
         [](Tree& t) {
             t.card->sizeDelta = {-100, -20};
         }},
        {"the icon put at a screen point",
         [](Tree& t) {
             t.icon->SetScreenPosition({400, 700}, t.ui.screen());
         }},
        {"the card put at a screen point, the icon with it",
         [](Tree& t) {
             t.card->SetScreenPosition({500, 1100}, t.ui.screen());
         }},
        {"the row given the icon back", [](Tree& t) { t.icon->transform().SetParent(&t.row->transform(), false); }},
    };
    auto expectSame = [](Rect a, Rect b) {
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
    };
    Tree kept;
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(changes[i].first);
        changes[i].second(kept);
        Tree fresh;
        for (size_t j = 0; j <= i; ++j)
            changes[j].second(fresh);
        const Vec2 screen = kept.ui.screen();
        std::vector<RectTransform*> a = kept.deepestFirst(), b = fresh.deepestFirst();
        for (size_t k = 0; k < a.size(); ++k) {
            SCOPED_TRACE(a[k]->gameObject().name);
            expectSame(a[k]->GetScreenRect(screen), b[k]->GetScreenRect(screen));
            EXPECT_EQ(a[k]->GetScreenPosition(screen), b[k]->GetScreenPosition(screen));
            // The kept size is the one a walk up the parents works out.
            expectSame(a[k]->laidOutRect(), a[k]->LocalRectFor(screen));
            const Vec2 inside = a[k]->GetScreenRect(screen).center();
            EXPECT_EQ(a[k]->ContainsScreenPoint(inside, screen), b[k]->ContainsScreenPoint(inside, screen));
        }
    }
}

TEST(RectTransform, MovesThroughTheTransformAreKeptAndFieldChangesWin) {
    UiFixture ui;
    RectTransform* rt = ui.Element("Icon", nullptr, {0, 0}, {10, 10});
    Vec2 s = ui.screen();
    EXPECT_EQ(rt->GetScreenPosition(s), (Vec2{540, 960}));
    rt->transform().SetPosition({100, 200, 0});  // as a tween of the position would
    EXPECT_EQ(rt->GetScreenPosition(s), (Vec2{100, 200}));
    // The move is written back into the field as an offset from the centre: 100 - 540 = -440 and
    // 200 - 960 = -760.
    EXPECT_EQ(rt->anchoredPosition, (Vec2{-440, -760}));
    // A later field change replaces the moved position instead of adding to it, so x is 540 + 10.
    rt->anchoredPosition = {10, 0};
    EXPECT_EQ(rt->GetScreenPosition(s), (Vec2{550, 960}));
    rt->SetScreenPosition({300, 400}, s);
    EXPECT_EQ(rt->GetScreenPosition(s), (Vec2{300, 400}));
}

TEST(EventSystem, HitTestsFollowDrawOrderAndSkipWhatIsNotATarget) {
    UiFixture ui;
    Transform* c = &ui.canvasObject->transform;
    Button* under = ui.MakeButton("Under", c, {0, 0}, {400, 400}, nullptr);
    Button* over = ui.MakeButton("Over", c, {100, 0}, {400, 400}, nullptr);
    Button* childOfUnder = ui.MakeButton("ChildOfUnder", &under->transform(), {-150, 0}, {50, 50}, nullptr);
    Vec2 s = ui.screen();
    // Under spans x 340 to 740, Over 440 to 840 and the child 365 to 415, so 590 meets two
    // buttons, 430 only Under, and 390 the child on top of Under.
    Vec2 overlap{590, 960}, onlyUnder{430, 960}, childSpot{390, 960}, empty{50, 50};

    EXPECT_EQ(ui.events->ButtonAt(overlap, s), over);  // the later sibling is on top
    EXPECT_EQ(ui.events->ButtonAt(onlyUnder, s), under);
    EXPECT_EQ(ui.events->ButtonAt(childSpot, s), childOfUnder);  // children draw over their parent
    EXPECT_EQ(ui.events->ButtonAt(empty, s), nullptr);
    EXPECT_EQ(ui.events->RaycastAll(overlap, s).size(), 2u);

    struct Case {
        const char* what;
        std::function<void()> hide, show;
    } cases[] = {
        {"inactive object", [&] { over->gameObject().SetActive(false); }, [&] { over->gameObject().SetActive(true); }},
        {"disabled image", [&] { over->gameObject().GetComponent<Image>()->SetEnabled(false); },
         [&] { over->gameObject().GetComponent<Image>()->SetEnabled(true); }},
        {"not a raycast target", [&] { over->gameObject().GetComponent<Image>()->raycastTarget = false; },
         [&] { over->gameObject().GetComponent<Image>()->raycastTarget = true; }},
        {"scaled to nothing",
         [&] {
             over->transform().SetLocalScale({0, 0, 0});
         },
         [&] {
             over->transform().SetLocalScale({1, 1, 1});
         }},
    };
    // Each case restores Over before the next begins, so every one starts from the same stacking.
    for (const Case& k : cases) {
        k.hide();
        EXPECT_EQ(ui.events->ButtonAt(overlap, s), under) << k.what;
        k.show();
        EXPECT_EQ(ui.events->ButtonAt(overlap, s), over) << k.what;
    }

    // A label on a button lets the touch through to it; a disabled button covers what is under it.
    auto* label = ui.Element("Label", &over->transform(), {}, {400, 400})->gameObject().AddComponent<Text>();
    EXPECT_FALSE(label->raycastTarget);
    EXPECT_EQ(ui.events->ButtonAt(overlap, s), over);
    // Unlike a disabled image, which lets the touch fall to Under, a button that is not
    // interactable still blocks: the answer is null.
    over->interactable = false;
    EXPECT_EQ(ui.events->ButtonAt(overlap, s), nullptr);

    // A canvas of a higher sorting order is on top of an earlier one.
    GameObject* top = ui.world.CreateObject("Top");
    top->AddComponent<Canvas>()->sortingOrder = 1;
    top->AddComponent<RectTransform>();
    Button* popup = ui.MakeButton("Popup", &top->transform, {}, {100, 100}, nullptr);
    over->interactable = true;
    // Order 2 beats the popup's 1 although Top was made later, so sorting order outranks creation
    // order.
    ui.canvas->sortingOrder = 2;
    EXPECT_EQ(ui.events->ButtonAt({540, 960}, s), over);
    ui.canvas->sortingOrder = 0;
    EXPECT_EQ(ui.events->ButtonAt({540, 960}, s), popup);
}

// A press that a shown button cannot take is reported as refused, so that the
// interface can say why nothing happens; a taken one is not, nor a release away.
TEST(EventSystem, ATapOnAButtonThatCannotActIsRefusedNotClicked) {
    UiFixture ui;
    int clicks = 0, refusals = 0;
    Button* button = ui.MakeButton("Sell", nullptr, {0, 0}, {200, 200}, &clicks);
    button->onRefused.AddListener([&] { ++refusals; });
    auto tap = [&](Vec2 down, Vec2 up) {
        ui.fingers.Down(0, down);
        ui.Frame();
        ui.fingers.MoveTo(0, up);
        ui.Frame();
        ui.fingers.Up(0);
        ui.Frame();
    };
    struct Case {
        bool interactable;
        Vec2 up;
        int clicks, refusals;
    } cases[] = {
        {false, {550, 970}, 0, 1},  // refused
        {false, {100, 100}, 0, 0},  // let go elsewhere: nothing
        {true, {550, 970}, 1, 0},   // taken
    };
    for (const Case& c : cases) {
        clicks = refusals = 0;
        button->interactable = c.interactable;
        tap({540, 960}, c.up);
        EXPECT_EQ(clicks, c.clicks) << c.interactable << " " << c.up.x;
        EXPECT_EQ(refusals, c.refusals) << c.interactable << " " << c.up.x;
    }
    // Hidden, it neither takes nor refuses.
    button->interactable = false;
    button->gameObject().SetActive(false);
    refusals = 0;
    tap({540, 960}, {540, 960});
    EXPECT_EQ(refusals, 0);
}

TEST(EventSystem, ATouchOnAButtonSelectsItClicksOnReleaseOverItAndIsTakenFromTheGame) {
    UiFixture ui;
    int clicks = 0;
    Button* button = ui.MakeButton("Pause", nullptr, {0, 0}, {200, 200}, &clicks);
    std::vector<std::pair<int, bool>> heard;  // finger-down listener: finger, taken
    InputSystem::Of(ui.world).AddFingerDownListener([&](const Touch& t) {
        // Asked inside the listener on purpose: the event system must have claimed the touch
        // before game listeners hear of it, or they would act on a press meant for a button.
        heard.push_back({t.fingerId, ui.events->IsTouchTaken(t.fingerId)});
    });

    ui.fingers.Down(0, {540, 960});
    ui.Frame();
    EXPECT_EQ(ui.events->currentSelectedGameObject(), &button->gameObject());
    EXPECT_TRUE(ui.events->IsTouchTaken(0));
    EXPECT_TRUE(ui.events->IsPointerOverUI(0));
    EXPECT_EQ(clicks, 0);  // not before the release
    ui.fingers.MoveTo(0, {560, 980});
    ui.Frame();
    ui.fingers.Up(0);
    ui.Frame();
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].second);

    // Released away from the button, or cancelled: no click.
    ui.fingers.Down(0, {540, 960});
    ui.Frame();
    ui.fingers.MoveTo(0, {100, 100});
    ui.Frame();
    EXPECT_FALSE(ui.events->IsPointerOverUI(0));
    // IsPointerOverUI follows the finger, while IsTouchTaken is settled at the press and holds
    // when the finger slides off.
    EXPECT_TRUE(ui.events->IsTouchTaken(0));  // the gesture stays the interface's
    ui.fingers.Up(0);
    ui.Frame();
    ui.fingers.Down(1, {540, 960});
    ui.Frame();
    ui.fingers.Cancel(1);
    ui.Frame();
    EXPECT_EQ(clicks, 1);

    // A touch on empty screen reaches the game and clears the selection.
    ui.fingers.Down(2, {50, 50});
    ui.Frame();
    EXPECT_FALSE(ui.events->IsTouchTaken(2));
    EXPECT_FALSE(ui.events->IsPointerOverUI(2));
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(heard.back().second);

    // A button that is not interactable neither clicks nor takes the touch.
    button->interactable = false;
    // Both changes go out in one frame, so one finger lifts as another lands.
    ui.fingers.Up(2);
    ui.fingers.Down(3, {540, 960});
    ui.Frame();
    ui.fingers.Up(3);
    ui.Frame();
    EXPECT_EQ(clicks, 1);
    // The finger id is compared too, because finger 2's entry also says not taken and would pass
    // if finger 3 had never been heard.
    EXPECT_TRUE(heard.back().first == 3 && !heard.back().second);
}

TEST(EventSystem, AClickThatHidesItsPanelLeavesNoSelectionBehind) {
    UiFixture ui;
    RectTransform* panel = ui.Element("Panel", nullptr, {}, {500, 500});
    Button* close = ui.MakeButton("Close", &panel->transform(), {}, {100, 100}, nullptr);
    // The listener deactivates the button's own parent while the click is being delivered, and the
    // press had already selected that button.
    close->onClick.AddListener([&] { panel->gameObject().SetActive(false); });
    ui.fingers.Down(0, {540, 960});
    ui.Frame();
    ui.fingers.Up(0);
    ui.Frame();
    // Shows that the click really ran; without it the empty selection below would prove little.
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
}
