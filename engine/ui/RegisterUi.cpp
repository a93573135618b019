/*
 * Enters the interface's enums and component classes in a ComponentRegistry under string names:
 * first the enums, as pairs of name and number, then the classes by type.
 */
#include "engine/ui/RegisterUi.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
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
    // These numbers are written by hand and must equal the enumerators in Text.h, which count from
    // 0 row by row: MiddleCenter is row 1, column 1, so 1 * 3 + 1 = 4. An enumerator inserted
    // there shifts the later ones, and this table still compiles.
    reg.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                        {"UpperCenter", 1},
                                        {"UpperRight", 2},
                                        {"MiddleLeft", 3},
                                        {"MiddleCenter", 4},
                                        {"MiddleRight", 5},
                                        {"LowerLeft", 6},
                                        {"LowerCenter", 7},
                                        {"LowerRight", 8}});
    reg.Class<Canvas>("Canvas");
    reg.Class<RectTransform>("RectTransform");
    // The base class of Text, entered ahead of it.
    reg.Class<Graphic>("Graphic");
    reg.Class<Image>("Image");
    reg.Class<Text>("Text");
    reg.Class<Button>("Button");
    reg.Class<CanvasGroup>("CanvasGroup");
    reg.Class<EventSystem>("EventSystem");
}

}  // namespace eng
