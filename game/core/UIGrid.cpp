/*
 * Pops a floating panel in and out with scale tweens and pins it to a world anchor each frame. Set
 * stores the anchor and activates the object, which starts the pop-in; Remove starts the shrink,
 * whose completion calls Disable. While the panel is active, Update places it first and then
 * copies showUI onto the object's active state.
 */
#include "game/core/UIGrid.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiRoster.h"

namespace game {

namespace {
// The engine's vector equality tolerance.
constexpr float kZeroScaleSqr = 1e-10f;
}  // namespace

void UIGrid::Awake() {
    // A squared length under 1e-10 counts as unset. The scale must be read before the next line
    // zeroes it, or the panel would pop in to nothing.
    if (defaultScale.SqrLength() < kZeroScaleSqr) defaultScale = transform().localScale();
    transform().SetLocalScale({0, 0, 0});
    cam = eng::Camera::main(world());
    rect_ = gameObject().GetComponent<eng::RectTransform>();
    gameObject().SetActive(false);
}

void UIGrid::OnEnable() {
    // From whatever scale the panel stands at: 0 when shown from hidden, part-way
    // when a pop-out was stopped by the player coming back.
    eng::Tween::Scale(transform(), defaultScale * kPopInOvershoot, kPopInSeconds).OnComplete([this] {
        ReturnToNormalScale();
    });
}

void UIGrid::ReturnToNormalScale() { eng::Tween::Scale(transform(), defaultScale, kSettleSeconds); }

void UIGrid::Update() {
    // The offset is added after projection, so the gap to the anchor keeps its size on screen at
    // any camera distance.
    PlaceOnScreen(AnchorOnScreen() + offset);
    if (keepOnScreen) KeepOnScreen();
    gameObject().SetActive(showUI);
}

void UIGrid::KeepOnScreen() {
    eng::RectTransform* r = rect_.get();
    if (!r || !cam) return;
    const eng::Vec2 screen = eng::InputSystem::Of(world()).screenSize();
    const eng::Rect safe = eng::UiRoster::Of(world()).safeArea().SafeRect(screen);
    const eng::Rect at = r->GetScreenRect(screen);
    // With a safe area from 0 to 1000, a panel 300 wide at 900 moves to 700; for one 1200 wide the
    // min gives -200 and the max brings it to 0.
    auto inside = [&](eng::Rect p) {
        // Larger than the safe area: its lower left corner stays in it.
        p.x = std::max(safe.x, std::min(p.x, safe.x + safe.width - p.width));
        p.y = std::max(safe.y, std::min(p.y, safe.y + safe.height - p.height));
        return p;
    };
    auto meets = [&](eng::Rect p) {
        for (const eng::Ref<eng::RectTransform>& a : avoid) {
            eng::RectTransform* other = a.get();
            if (!other || !other->gameObject().activeInHierarchy()) continue;
            eng::Rect o = other->GetScreenRect(screen);
            if (p.x < o.x + o.width && o.x < p.x + p.width && p.y < o.y + o.height && o.y < p.y + p.height) return true;
        }
        return false;
    };
    eng::Rect to = inside(at);
    if (meets(to)) {
        // On a 1080 by 1920 screen the margin is 21.6; a square screen docks like a portrait one.
        const float margin = 0.02f * std::min(screen.x, screen.y);
        if (screen.y >= screen.x)
            to = inside({safe.center().x - at.width * 0.5f, safe.y + margin, at.width, at.height});
        else
            to = inside(
                {safe.x + safe.width - at.width - margin, safe.center().y - at.height * 0.5f, at.width, at.height});
    }
    // Shifting by the difference works wherever in the rectangle its screen position lies.
    if (to.x != at.x || to.y != at.y)
        r->SetScreenPosition(r->GetScreenPosition(screen) + eng::Vec2{to.x - at.x, to.y - at.y}, screen);
}

void UIGrid::Set(eng::Vec3 p) {
    // Completing runs the pop-out's Disable, so the panel comes back from hidden.
    if (uiDisableTween.IsPlaying()) uiDisableTween.Complete();
    position = p;
    // Placed before activation so that the panel does not show at its previous anchor.
    PlaceOnScreen(AnchorOnScreen());
    showUI = true;
    gameObject().SetActive(true);
}

void UIGrid::Remove() {
    // A pop-in still running would otherwise settle the hidden panel back at full size.
    eng::Tween::KillAll(transform());
    // showUI stays true while this runs, so Update keeps the shrinking panel over its anchor.
    uiDisableTween =
        eng::Tween::Scale(transform(), eng::Vec3{0, 0, 0}, kPopOutSeconds).OnComplete([this] { Disable(); });
}

void UIGrid::Disable() {
    showUI = false;
    gameObject().SetActive(false);
    uiDisableTween = {};
}

// Without a camera the zero vector goes unused, since PlaceOnScreen returns on the same condition.
eng::Vec3 UIGrid::AnchorOnScreen() const {
    const eng::Camera* camera = cam.get();
    return camera ? camera->WorldToScreenPoint(position) : eng::Vec3{};
}

void UIGrid::PlaceOnScreen(eng::Vec3 screenPoint) {
    if (!cam) return;
    if (eng::RectTransform* r = rect_.get())
        r->SetScreenPosition({screenPoint.x, screenPoint.y});
    else
        transform().SetPosition({screenPoint.x, screenPoint.y, transform().position().z});
}

void UIGrid::Describe(eng::ClassBuilder<UIGrid>& c) {
    c.Field("position", &UIGrid::position)
        .Field("showUI", &UIGrid::showUI)
        .Field("cam", &UIGrid::cam)
        .Field("offset", &UIGrid::offset)
        .Field("defaultScale", &UIGrid::defaultScale)
        .Field("keepOnScreen", &UIGrid::keepOnScreen)
        .Field("avoid", &UIGrid::avoid);
}

}  // namespace game
