#pragma once
// The rectangle of an interface element inside its parent's rectangle.
//
// Anchors (fractions of the parent's rectangle) give a reference box; the
// element's size is that box's size plus sizeDelta, and its pivot stands at the
// point of the box chosen by the pivot, moved by anchoredPosition. Sizes are canvas
// units. The element's transform carries the result (local position relative to the
// parent's pivot), so that moves and scales of the transform (tweens) show on
// screen: when the local position was changed through the transform since the last
// layout, anchoredPosition takes it over; when anchoredPosition was changed, it wins.
// Rotations of interface elements are honoured by the hit test but not by layout.
// Under a world-space canvas the same layout holds in the canvas's own plane, and
// world positions are places in the scene (see Canvas).
//
// Safe area: the elements right under a screen-space root canvas are laid out in
// the canvas's safe rect (the screen less the platform's insets, Canvas::SafeRectFor)
// instead of the whole screen, so that buttons and text stay clear of a notch. An
// element among them marked ignoreSafeArea (a background) is laid out against the
// whole screen, and its own children again inside the safe part of its rectangle,
// except a child marked again (a dim over that background), which takes the whole
// of the background's rectangle and keeps its own children to the safe part. Deeper
// down the mark changes nothing: a parent there is inside the safe area already.
// With no insets the safe rect is the whole screen.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Rect.h"

namespace eng {

class Canvas;

class RectTransform : public Component {
public:
    static void Describe(ClassBuilder<RectTransform>& c);
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    bool ignoreSafeArea = false;

    // Size in canvas units for a screen of this size (the parents resolved).
    Vec2 SizeFor(Vec2 screenSize) const;
    // The rectangle in the element's own units, relative to its pivot.
    Rect LocalRectFor(Vec2 screenSize) const;

    // The four corners of the rectangle in world space, laid out for the screen size:
    // lower left, upper left, upper right, lower right. Screen pixels (at the canvas's
    // depth) under a screen-space canvas, scene positions under a world-space one.
    std::array<Vec3, 4> GetWorldCorners(Vec2 screenSize);
    std::array<Vec3, 4> worldCorners();
    // Whether the root canvas above is a world-space one.
    bool InWorldSpace() const;

    // Screen-space canvases only. Screen pixels: the pivot, and the bounds of the
    // four corners.
    Vec2 GetScreenPosition(Vec2 screenSize);
    Rect GetScreenRect(Vec2 screenSize);
    bool ContainsScreenPoint(Vec2 screenPoint, Vec2 screenSize);
    // Puts the pivot at a screen point (anchoredPosition follows).
    void SetScreenPosition(Vec2 screenPoint, Vec2 screenSize);
    // The same for the world's current screen size.
    Vec2 screenPosition();
    Rect screenRect();
    void SetScreenPosition(Vec2 screenPoint);

    // Lays out this element and its parents for the screen size.
    void UpdateLayout(Vec2 screenSize);
    // The rectangle in the element's own units, relative to its pivot, as the last
    // layout left it: a front end that has just laid its canvas out
    // (Canvas::UpdateLayout) draws from this without walking the parents again.
    Rect laidOutRect() const { return {-laidSize_.x * pivot.x, -laidSize_.y * pivot.y, laidSize_.x, laidSize_.y}; }

    // The rectangle transform of the parent object, if it has one.
    RectTransform* parentRect() const;

private:
    friend class Canvas;
    friend class EventSystem;
    friend class UiRoster;
    // Lays out this element alone; its parent must be laid out already.
    void ApplyLayout(Vec2 screenSize);
    // The same inside `area`, a rectangle in the parent's frame (the parent's own, or
    // the part of it its children keep to); `safe` is the part to keep to unless this
    // element is marked: the root canvas's safe rect when the parent is a screen-space
    // root, a marked parent's child area, else null. Returns the element's size,
    // kept as laidSize_; the rectangle its children are laid out in is kept as childArea_.
    Vec2 LayOutIn(Rect area, const Rect* safe);
    // The part of LayOutIn past its quick check; `area` is the one this element keeps to.
    [[gnu::noinline]] Vec2 Relayout(const Rect& area, const Rect* safe);
    // What LayOutIn is given, worked out for the screen from the parents up.
    Rect ParentAreaFor(Vec2 screenSize, Rect& safe, bool& hasSafe) const;
    // The rectangle, in this element's frame, that its children are laid out in; `own`,
    // when given, takes the element's whole rectangle from the same walk.
    Rect ChildAreaFor(Vec2 screenSize, Rect* own = nullptr) const;
    Rect ChildArea(Rect own, const Rect* safe) const;
    // What LayOutIn was given at the end of LayOutLine.
    struct Given {
        Rect area, safe;
        bool hasSafe = false;
        bool placedByCanvas = false;  // the element is the root canvas's own: not laid out
    };
    // Lays out the root canvas, the parents from it down and this element, each in
    // the area its parent's layout has just kept, as a whole canvas's layout does (a
    // fresh walk up the parents at each level would cost the square of the depth).
    // Returns the element's rectangle in its own units, as LocalRectFor would.
    Rect LayOutLine(Vec2 screenSize, Given& given);
    // The queries, given the element's rectangle in its own units.
    Rect ScreenRectOf(const Rect& local) const;
    bool ContainsIn(Vec2 screenPoint, const Rect& local) const;
    std::array<Vec3, 4> WorldCornersOf(const Rect& local) const;

    // What a layout depends on besides the transform's local position: with these
    // and that position as they were, a layout would change nothing.
    struct LayoutInputs {
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect area, safe;
        float ignoresSafeArea;  // 0 or 1: a float leaves no padding for the byte compare
        float hasSafe;          // 0 or 1: a safe rect was given (it may be empty)
    };
    // Whether a layout in `area` (and `safe`) would be given what the last one was.
    bool InputsUnchanged(const Rect& area, const Rect* safe) const;
    bool applied_ = false;
    Vec2 appliedAnchored_;
    Vec2 appliedLocal_;
    Vec2 laidSize_;   // the size at the last layout
    Rect childArea_;  // at the last layout
    LayoutInputs appliedInputs_{};
};

}  // namespace eng
