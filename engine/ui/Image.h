#pragma once
// A picture in the interface, named by its icon (sprite); filled images show only
// the part given by fillAmount.

#include <string>

#include "engine/scene/Describe.h"
#include "engine/ui/Graphic.h"

namespace eng {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    static void Describe(ClassBuilder<Image>& c);
    std::string sprite;  // the icon's name; empty draws a plain rectangle in `color`
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // 0 shows nothing, 1 all; values outside are read as the nearest end.
    float fillAmount = 1;
    bool fillClockwise = true;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; radial: 0 bottom, 1 right, 2 top, 3 left
    bool preserveAspect = false;

    float clampedFillAmount() const { return Clamp01(fillAmount); }
};

}  // namespace eng
