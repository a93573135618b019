#pragma once
// The root of a screen-space overlay interface. Its object is laid over the screen:
// its transform sits at the screen centre, scaled by the scale factor, so the world
// position of every interface element under it is a screen position in pixels and
// its sizes are in canvas units (pixels ÷ scale factor).

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class RectTransform;

enum class CanvasScaleMode {
    ConstantPixelSize,    // constantScaleFactor, whatever the screen
    ScaleWithScreenSize,  // follows the screen against referenceResolution
};

class Canvas : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 1920};
    // 0 follows the width, 1 the height; between them the blend is logarithmic, so a
    // screen twice as wide and half as high keeps the scale at 0.5.
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 1;
    // Among root canvases, higher orders draw (and take touches) on top.
    int sortingOrder = 0;

    float ScaleFactorFor(Vec2 screenSize) const;
    // For the world's current screen size.
    float scaleFactor() const;
    // The canvas's own size in canvas units.
    Vec2 SizeFor(Vec2 screenSize) const {
        return ScaleFactorFor(screenSize) > 0 ? screenSize / ScaleFactorFor(screenSize) : Vec2{};
    }

    // Places the canvas object over a screen of this size and lays out every element
    // under it, parents first. Queries do this for the part they need; front ends
    // call it once a frame before drawing.
    void UpdateLayout(Vec2 screenSize);
    void UpdateLayout();

    // The canvas that lays `object` out: the outermost canvas on it or above it.
    static Canvas* RootCanvasOf(const GameObject& object);

    void Awake() override;

private:
    friend class RectTransform;
    void PlaceOnScreen(Vec2 screenSize);
};

}  // namespace eng
