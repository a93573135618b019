#include "engine/ui/ScreenInsets.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

float Inset(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

// The safe span [start, start + length] of one side of `side` pixels.
void Span(float side, float low, float high, float& start, float& length) {
    side = std::max(side, 0.0f);
    low = Inset(low);
    high = Inset(high);
    if (low + high <= side) {
        start = low;
        length = side - low - high;
        return;
    }
    start = low + high > 0 ? side * low / (low + high) : 0;
    length = 0;
}

}  // namespace

Rect ScreenInsets::SafeRect(Vec2 screen) const {
    Rect r;
    Span(screen.x, left, right, r.x, r.width);
    Span(screen.y, bottom, top, r.y, r.height);
    return r;
}

}  // namespace eng
