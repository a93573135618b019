#include "game/core/UIGrid.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

namespace {
// The engine's vector equality tolerance.
constexpr float kZeroScaleSqr = 1e-10f;
}  // namespace

void UIGrid::Awake() {
    if (defaultScale.SqrLength() < kZeroScaleSqr) defaultScale = transform().localScale();
    transform().SetLocalScale({0, 0, 0});
    cam = eng::Camera::main(world());
    rect_ = gameObject().GetComponent<eng::RectTransform>();
    gameObject().SetActive(false);
}

void UIGrid::OnEnable() { ReturnToNormalScale(); }

void UIGrid::ReturnToNormalScale() { transform().SetLocalScale(defaultScale); }

void UIGrid::Update() {
    PlaceOnScreen(AnchorOnScreen() + offset);
    gameObject().SetActive(showUI);
}

void UIGrid::Set(eng::Vec3 p) {
    // Completing runs the pop-out's Disable, so the panel comes back from hidden.
    if (uiDisableTween.IsPlaying()) uiDisableTween.Complete();
    position = p;
    PlaceOnScreen(AnchorOnScreen());
    showUI = true;
    gameObject().SetActive(true);
}

void UIGrid::Remove() { Disable(); }

void UIGrid::Disable() {
    showUI = false;
    gameObject().SetActive(false);
    uiDisableTween = {};
}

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
        .Field("defaultScale", &UIGrid::defaultScale);
}

}  // namespace game
