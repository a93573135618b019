#pragma once
// Browser touches and the mouse as the engine's fingers. Each new touch takes the
// lowest free finger id, so the first finger down is finger 0, the one that
// steers, and further fingers are listed after it; the mouse is one more finger.
// Points arrive in CSS pixels from the canvas's top left and become screen pixels
// from the bottom left.
//
// The browser may deliver a touch's start and end between two frames (a quick
// tap); the end is then held back a frame, so that the game sees the finger
// begin before it ends.

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/TouchSimulator.h"

namespace stackstead {

class WebFingers {
public:
    // The mouse's id among the browser's touch identifiers, which are never negative.
    static constexpr long kMouse = -1;

    explicit WebFingers(eng::TouchSimulator& fingers) : fingers_(fingers) {}
    // Screen pixels per CSS pixel, and the screen's height in pixels.
    void SetScale(float pixelsPerCss, float screenHeight);

    void Down(long browserId, float cssX, float cssY);
    void Move(long browserId, float cssX, float cssY);
    void Up(long browserId);
    void Cancel(long browserId);
    // Every finger cancelled: the page went away and no release will come.
    void CancelAll();
    bool IsDown(long browserId) const { return Slot(browserId).has_value(); }
    // After each frame: the ends held back are given now.
    void FrameDone();

private:
    std::optional<int> Slot(long browserId) const;
    eng::Vec2 ScreenPoint(float cssX, float cssY) const;

    // Holds a finger whose end waits for the next frame; no browser id is this.
    static constexpr long kEnding = -2;

    void End(int slot, bool cancelled);

    eng::TouchSimulator& fingers_;
    std::vector<std::optional<long>> slots_;      // finger id -> the browser's id holding it
    std::vector<int> begunThisFrame_;             // fingers down since the last frame
    std::vector<std::pair<int, bool>> heldEnds_;  // finger, cancelled
    float scale_ = 1, screenHeight_ = 0;
};

}  // namespace stackstead
