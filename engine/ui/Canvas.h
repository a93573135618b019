#pragma once
// The root of an interface.
//
// Screen space (an overlay): the canvas object is laid over the screen: its
// transform sits at the screen centre, scaled by the scale factor, so the world
// position of every interface element under it is a screen position in pixels and
// its sizes are in canvas units (pixels ÷ scale factor).
//
// World space (a panel floating in the scene): the canvas object stays where its
// transform puts it; its RectTransform's sizeDelta is its size in canvas units, its
// pivot stands at the transform's position, and the transform's scale turns canvas
// units into world units. Elements under it have world positions in the scene; they
// are seen and touched through the main camera, beneath every screen-space canvas.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Rect.h"

namespace eng {

class RectTransform;

enum class CanvasScaleMode {
    ConstantPixelSize,    // constantScaleFactor, whatever the screen
    ScaleWithScreenSize,  // follows the screen against referenceResolution
};

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

class Canvas : public Component {
public:
    static void Describe(ClassBuilder<Canvas>& c);
    // Read when the canvas wakes (scene files set it before) and at every layout: a
    // canvas switched to world space later keeps the screen placement it was given
    // until its transform is set again.
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    // 0 follows the width, 1 the height; between them the blend is logarithmic, so a
    // screen twice as wide and half as high keeps the scale at 0.5.
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 1;
    // With ScaleWithScreenSize: the least size of one canvas unit in points
    // (UiRoster::pixelsPerPoint), whatever the screen, so that text and buttons keep
    // a size a finger and an eye can use on a small, dense screen. 0: no least.
    float minPointsPerUnit = 0;
    // Among root canvases, higher orders draw (and take touches) on top.
    int sortingOrder = 0;

    bool isWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }

    // Screen pixels per canvas unit; 1 for a world-space canvas, whose transform scales it.
    float ScaleFactorFor(Vec2 screenSize) const;
    // For the world's current screen size.
    float scaleFactor() const;
    // The canvas's own size in canvas units: the screen's, or for a world-space canvas
    // its RectTransform's sizeDelta (nothing without one).
    Vec2 SizeFor(Vec2 screenSize) const;

    // The part of the canvas that its interface is laid out in, in canvas units in
    // the canvas object's own frame: for a screen-space canvas the screen less the
    // world's safe-area insets (UiRoster::safeArea), else the whole canvas.
    Rect SafeRectFor(Vec2 screenSize) const;

    // Places a screen-space canvas object over a screen of this size and lays out
    // every element under it, parents first. Queries do this for the part they need; front ends
    // call it once a frame before drawing.
    void UpdateLayout(Vec2 screenSize);
    void UpdateLayout();

    // The canvas that lays `object` out: the outermost canvas on it or above it.
    static Canvas* RootCanvasOf(const GameObject& object);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class RectTransform;
    friend class UiRoster;
    void PlaceOnScreen(Vec2 screenSize);
    // The same, given ScaleFactorFor(screenSize): a layout asks for it once, not
    // once for each of these.
    void PlaceOnScreen(Vec2 screenSize, float scale);
    Vec2 SizeFor(Vec2 screenSize, float scale) const;
    Rect SafeRectFor(Vec2 screenSize, float scale) const;
};

}  // namespace eng
