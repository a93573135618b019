/*
 * Works out a canvas's scale, size and safe part, and places screen-space canvases over the
 * screen. The scale comes first: size, safe rectangle and placement follow from it, and the
 * private overloads take it ready made so that one layout computes it once. World-space canvases
 * have scale 1 and are never moved here.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRoster.h"

namespace eng {

float Canvas::ScaleFactorFor(Vec2 screen) const {
    if (isWorldSpace()) return 1;
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor;
    // Logarithms need positive ratios, so a missing screen or reference size falls back to the
    // constant factor.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return constantScaleFactor;
    // The blend is made on exponents of two. On a 2160 x 1920 screen against 1080 x 1920, logW is
    // 1 and logH 0, so a match of 0.5 gives 2^0.5, about 1.41.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float scale = std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
    float least = minPointsPerUnit > 0 ? minPointsPerUnit * UiRoster::Of(world()).pixelsPerPoint() : 0;
    return std::max(scale, least);
}

Vec2 Canvas::SizeFor(Vec2 screen) const { return SizeFor(screen, ScaleFactorFor(screen)); }

Vec2 Canvas::SizeFor(Vec2 screen, float s) const {
    if (isWorldSpace()) {
        const auto* rt = gameObject().GetComponent<RectTransform>();
        return rt ? rt->sizeDelta : Vec2{};
    }
    return s > 0 ? screen / s : Vec2{};
}

Rect Canvas::SafeRectFor(Vec2 screen) const { return SafeRectFor(screen, ScaleFactorFor(screen)); }

Rect Canvas::SafeRectFor(Vec2 screen, float s) const {
    Vec2 size = SizeFor(screen, s);
    if (isWorldSpace()) {
        const auto* rt = gameObject().GetComponent<RectTransform>();
        Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    if (!(s > 0)) return {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    Rect px = UiRoster::Of(world()).safeArea().SafeRect(screen);
    // From pixels off the screen's origin to canvas units off its centre: on a 1080 x 1920 screen
    // at scale 2, {0, 100, 1080, 1720} becomes {-270, -430, 540, 860}.
    return {(px.x - screen.x * 0.5f) / s, (px.y - screen.y * 0.5f) / s, px.width / s, px.height / s};
}

float Canvas::scaleFactor() const { return ScaleFactorFor(InputSystem::Of(world()).screenSize()); }

// Goes on to the top instead of stopping at the first canvas, so the last one found is the
// outermost; null if there is none.
Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform; t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::Awake() {
    UiRoster::Of(world()).AddCanvas(*this);
    PlaceOnScreen(InputSystem::Of(world()).screenSize());
}

void Canvas::OnDestroy() { UiRoster::Of(world()).RemoveCanvas(*this); }

void Canvas::PlaceOnScreen(Vec2 screen) {
    if (isWorldSpace()) return;
    PlaceOnScreen(screen, ScaleFactorFor(screen));
}

void Canvas::PlaceOnScreen(Vec2 screen, float s) {
    if (isWorldSpace()) return;                      // placed by its own transform
    if (RootCanvasOf(gameObject()) != this) return;  // a nested canvas is laid out like any element
    Transform& t = transform();
    Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (!(t.position() == centre)) t.SetPosition(centre);
    if (!(t.rotation() == Quat::Identity())) t.SetRotation(Quat::Identity());
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3::One();
    // Divides the parent's scale out so that the world scale ends at s: with s 1.5 under a parent
    // scaled 3, the local scale is 0.5.
    Vec3 local{s / parentScale.x, s / parentScale.y, 1 / parentScale.z};
    if (!(t.localScale() == local)) t.SetLocalScale(local);
}

void Canvas::UpdateLayout(Vec2 screen) { UiRoster::Of(world()).LayOut(*this, screen); }

void Canvas::UpdateLayout() { UpdateLayout(InputSystem::Of(world()).screenSize()); }

void Canvas::Describe(ClassBuilder<Canvas>& c) {
    ENG_FIELDS(c, renderMode, uiScaleMode, referenceResolution, matchWidthOrHeight, constantScaleFactor, sortingOrder,
               minPointsPerUnit);
}

}  // namespace eng
