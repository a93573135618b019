#pragma once
// A text label in the interface.

#include <string>

#include "engine/scene/Describe.h"
#include "engine/ui/Graphic.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    static void Describe(ClassBuilder<Text>& c);
    Text() { raycastTarget = false; }  // labels let touches through to what is under them
    std::string text;
    std::string font;
    // In canvas units, as sizes are: under a world-space canvas its scale makes them world units.
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace eng
