#pragma once
// The parts of a screen that its edges hide or cut (a phone's notch, its rounded
// corners, the home bar), as insets in screen pixels from each edge. Screen-space
// canvases keep their interface inside the rest, the safe rect (see RectTransform).

#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

namespace eng {

struct ScreenInsets {
    float top = 0, right = 0, bottom = 0, left = 0;

    // The safe rect of a screen of this size, in pixels from its lower left.
    // Insets are clamped, never refused, since a resize or a turn of the phone may
    // shrink the screen under insets that fitted: a negative or non-finite inset
    // counts as 0, and where two opposite insets together reach past the screen's
    // side the rect is an empty line across it, dividing the side in their ratio.
    Rect SafeRect(Vec2 screen) const;
    bool none() const { return !(top > 0) && !(right > 0) && !(bottom > 0) && !(left > 0); }
    bool operator==(const ScreenInsets&) const = default;
};

}  // namespace eng
