#include "engine/ui/RegisterUi.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

void RegisterUiComponents(ComponentRegistry& reg) {
    reg.Enum<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    reg.Enum<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpace", 0}, {"WorldSpace", 1}});
    reg.Enum<ImageType>("ImageType", {{"Simple", 0}, {"Filled", 1}});
    reg.Enum<FillMethod>("FillMethod", {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}});
    reg.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                        {"UpperCenter", 1},
                                        {"UpperRight", 2},
                                        {"MiddleLeft", 3},
                                        {"MiddleCenter", 4},
                                        {"MiddleRight", 5},
                                        {"LowerLeft", 6},
                                        {"LowerCenter", 7},
                                        {"LowerRight", 8}});
    reg.Class<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("uiScaleMode", &Canvas::uiScaleMode)
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("constantScaleFactor", &Canvas::constantScaleFactor)
        .Field("sortingOrder", &Canvas::sortingOrder);
    reg.Class<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    reg.Class<Graphic>("Graphic").Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
    reg.Class<Image>("Image")
        .Inherits<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("preserveAspect", &Image::preserveAspect);
    reg.Class<Text>("Text")
        .Inherits<Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
    reg.Class<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Method("Click", &Button::Click);
    reg.Class<EventSystem>("EventSystem");
}

}  // namespace eng
