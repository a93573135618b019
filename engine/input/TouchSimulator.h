#pragma once
// Builds touch lists frame by frame from finger gestures, as a device would report
// them: a finger not mentioned in a frame is stationary, an ended finger is gone
// the frame after, and deltas follow the positions. For tests and the headless app.

#include <vector>

#include "engine/input/Touch.h"

namespace eng {

class InputSystem;

class TouchSimulator {
public:
    void Down(int fingerId, Vec2 position);
    void MoveTo(int fingerId, Vec2 position);
    void Up(int fingerId);
    void Cancel(int fingerId);
    // The touches of the next frame; the gestures given since the last call apply.
    std::vector<Touch> NextFrame();
    // NextFrame written to `input`.
    void Send(InputSystem& input);
    bool IsDown(int fingerId) const;

private:
    Touch* Find(int fingerId);
    std::vector<Touch> fingers_;
    std::vector<int> touched_;  // fingers given a gesture since the last frame
    // Fingers lifted in the frame they went down: a quick tap or click whose
    // press and release land between two frames. They stay down for that frame
    // and end in the next, so the frame sees the touch begin at all.
    std::vector<int> liftNextFrame_;
};

}  // namespace eng
