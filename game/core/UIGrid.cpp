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

void UIGrid::OnEnable() {
    // From whatever scale the panel stands at: 0 when shown from hidden, part-way
    // when a pop-out was stopped by the player coming back.
    eng::Tween::Scale(transform(), defaultScale * kPopInOvershoot, kPopInSeconds).OnComplete([this] {
        ReturnToNormalScale();
    });
}

void UIGrid::ReturnToNormalScale() { eng::Tween::Scale(transform(), defaultScale, kSettleSeconds); }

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

void UIGrid::Remove() {
    // A pop-in still running would otherwise settle the hidden panel back at full size.
    eng::Tween::KillAll(transform());
    uiDisableTween =
        eng::Tween::Scale(transform(), eng::Vec3{0, 0, 0}, kPopOutSeconds).OnComplete([this] { Disable(); });
}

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
