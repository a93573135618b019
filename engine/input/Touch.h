#pragma once
// One finger on the screen during one frame. Positions are screen pixels with the
// origin at the bottom left, x to the right and y up.

#include "engine/core/Math.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;  // since the previous frame's position of this finger
};

const char* TouchPhaseName(TouchPhase phase);

}  // namespace eng
