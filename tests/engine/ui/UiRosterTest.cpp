// The roster keeps its lists until a change in or above a canvas's subtree; a
// change anywhere else (pooled objects coming and going) must not make it build
// them again, and a change inside must leave it as a fresh build would be.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRoster.h"

using namespace eng;

namespace {

// Two screen canvases of one sortingOrder, each under a plain holder, so that their
// draw order is their holders' order; a panel with an inactive, untouched rectangle
// first (it shifts the nodes after it) and a button; a plain object outside.
struct Village {
    World world;
    GameObject *holderA, *holderB, *panel, *hidden, *button, *outside;
    Canvas *canvasA, *canvasB;

    Village() {
        InputSystem::Of(world).SetScreenSize(1080, 1920);
        holderA = world.CreateObject("HolderA");
        holderB = world.CreateObject("HolderB");
        canvasA = MakeCanvas("CanvasA", &holderA->transform);
        canvasB = MakeCanvas("CanvasB", &holderB->transform);
        panel = MakeRect("Panel", &canvasA->transform());
        panel->AddComponent<Image>();
        hidden = MakeRect("Hidden", &panel->transform);
        hidden->SetActive(false);
        button = MakeRect("Button", &panel->transform);
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        MakeRect("Label", &canvasB->transform())->AddComponent<Image>();
        outside = world.CreateObject("Outside");
    }
    Canvas* MakeCanvas(const std::string& name, Transform* parent) {
        GameObject* go = world.CreateObject(name, parent);
        go->AddComponent<RectTransform>();
        return go->AddComponent<Canvas>();
    }
    GameObject* MakeRect(const std::string& name, Transform* parent) {
        GameObject* go = world.CreateObject(name, parent);
        go->AddComponent<RectTransform>();
        return go;
    }
    Vec2 screen() { return InputSystem::Of(world).screenSize(); }
};

// What a target list says, without the matrices taken lazily from it.
struct Seen {
    const Graphic* graphic;
    const RectTransform* rect;
    const Button* button;
    bool touchable;
    int node;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> Describe(const std::vector<UiRoster::Target>& targets) {
    std::vector<Seen> out;
    for (const UiRoster::Target& t : targets)
        out.push_back({t.graphic, t.rect, t.button, t.touchable, t.node});
    return out;
}

// The lists a roster that kept nothing builds for the same canvases.
std::pair<std::vector<Seen>, std::vector<Seen>> Fresh(Village& v) {
    UiRoster fresh(v.world);
    std::vector<Canvas*> canvases = UiRoster::Of(v.world).canvases();
    for (Canvas* c : canvases)
        fresh.AddCanvas(*c);
    fresh.Prepare(v.screen());
    auto lists = std::pair{Describe(fresh.screenTargets()), Describe(fresh.worldTargets())};
    for (Canvas* c : canvases)
        fresh.RemoveCanvas(*c);  // its watches go with it
    return lists;
}

}  // namespace

TEST(UiRoster, KeptListsMatchAFreshBuildAfterEveryChangeAndOnlyInterfaceChangesCount) {
    struct Case {
        const char* what;
        std::function<void(Village&)> change;
        bool interface;  // whether the watched version must move
    } cases[] = {
        {"image created in the panel",
         [](Village& v) { v.MakeRect("New", &v.panel->transform)->AddComponent<Image>(); }, true},
        {"hidden rectangle activated", [](Village& v) { v.hidden->SetActive(true); }, true},
        {"button deactivated", [](Village& v) { v.button->SetActive(false); }, true},
        {"button's image disabled", [](Village& v) { v.button->GetComponent<Image>()->SetEnabled(false); }, true},
        {"button added above an image", [](Village& v) { v.panel->AddComponent<Button>(); }, true},
        {"outside object taken into the panel",
         [](Village& v) {
             v.outside->AddComponent<RectTransform>();
             v.outside->AddComponent<Image>();
             v.outside->transform.SetParent(&v.panel->transform, false);
             v.outside->transform.SetSiblingIndex(0);
         },
         true},
        {"button taken out of the canvas", [](Village& v) { v.button->transform.SetParent(nullptr, false); }, true},
        {"panel destroyed",
         [](Village& v) {
             v.world.Destroy(v.panel);
             v.world.Step(0.02f);
         },
         true},
        {"second canvas's holder put first", [](Village& v) { v.holderB->transform.SetSiblingIndex(0); }, true},
        {"second canvas taken under the first",
         [](Village& v) { v.holderB->transform.SetParent(&v.panel->transform, false); }, true},
        {"object created outside", [](Village& v) { v.world.CreateObject("Arrow", &v.outside->transform); }, false},
        {"outside object deactivated and moved",
         [](Village& v) {
             v.outside->SetActive(false);
             v.outside->transform.SetAsLastSibling();
             v.outside->AddComponent<RectTransform>();
         },
         false},
        {"outside object destroyed",
         [](Village& v) {
             v.world.Destroy(v.outside);
             v.world.Step(0.02f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Village v;
        UiRoster& kept = UiRoster::Of(v.world);
        kept.Prepare(v.screen());
        const uint64_t before = v.world.watchedVersion();
        c.change(v);
        EXPECT_EQ(v.world.watchedVersion() != before, c.interface);
        kept.Prepare(v.screen());
        auto [screen, worldSpace] = Fresh(v);
        EXPECT_EQ(Describe(kept.screenTargets()), screen);
        EXPECT_EQ(Describe(kept.worldTargets()), worldSpace);
    }
}
