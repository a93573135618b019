/*
 * Turns gesture calls into one touch list per frame. Down, MoveTo, Up and Cancel edit fingers_ at
 * once and note the finger in touched_; NextFrame settles the fingers without a note, copies the
 * list out and prepares the state for the following frame. Gestures meant for a frame must
 * therefore come before its NextFrame or Send.
 */
#include "engine/input/TouchSimulator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace eng {

Touch* TouchSimulator::Find(int fingerId) {
    for (Touch& t : fingers_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool TouchSimulator::IsDown(int fingerId) const {
    return std::any_of(fingers_.begin(), fingers_.end(), [&](const Touch& t) {
        return t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
}

void TouchSimulator::Down(int fingerId, Vec2 position) {
    if (IsDown(fingerId)) {
        Log::Warning("TouchSimulator: finger " + std::to_string(fingerId) + " is already down");
        return;
    }
    // An ended or cancelled finger stays listed until NextFrame. Going down again before that
    // replaces its entry, so an id is never listed twice.
    std::erase_if(fingers_, [&](const Touch& t) { return t.fingerId == fingerId; });
    fingers_.push_back({fingerId, TouchPhase::Began, position, {}});
    touched_.push_back(fingerId);
}

void TouchSimulator::MoveTo(int fingerId, Vec2 position) {
    Touch* t = Find(fingerId);
    if (!t || !IsDown(fingerId)) {
        Log::Warning("TouchSimulator: finger " + std::to_string(fingerId) + " is not down");
        return;
    }
    // A finger that went down this frame stays Began; it just lands elsewhere.
    if (t->phase != TouchPhase::Began || std::find(touched_.begin(), touched_.end(), fingerId) == touched_.end())
        t->phase = TouchPhase::Moved;
    // Several moves in one frame add up to the net delta: from x 10 to 15 and then to 12 gives 5 -
    // 3 = 2.
    t->deltaPosition += position - t->position;
    t->position = position;
    touched_.push_back(fingerId);
}

void TouchSimulator::Up(int fingerId) {
    Touch* t = Find(fingerId);
    if (!t || !IsDown(fingerId)) return;
    // Began alone is not enough: the phase outlasts the frame that reported it, while touched_ is
    // cleared there. Both together mean the touch-down has not been reported yet.
    if (t->phase == TouchPhase::Began && std::find(touched_.begin(), touched_.end(), fingerId) != touched_.end()) {
        if (std::find(liftNextFrame_.begin(), liftNextFrame_.end(), fingerId) == liftNextFrame_.end())
            liftNextFrame_.push_back(fingerId);
        return;
    }
    t->phase = TouchPhase::Ended;
    touched_.push_back(fingerId);
}

void TouchSimulator::Cancel(int fingerId) {
    Touch* t = Find(fingerId);
    if (!t || !IsDown(fingerId)) return;
    t->phase = TouchPhase::Canceled;
    touched_.push_back(fingerId);
}

std::vector<Touch> TouchSimulator::NextFrame() {
    for (Touch& t : fingers_)
        if (std::find(touched_.begin(), touched_.end(), t.fingerId) == touched_.end()) {
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
        }
    std::vector<Touch> out = fingers_;
    std::erase_if(fingers_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // The reported deltas are in the copy; the survivors start again from zero because MoveTo adds
    // to what is there.
    for (Touch& t : fingers_)
        t.deltaPosition = {};
    touched_.clear();
    // This must follow the copy and the clearing of touched_: the new note keeps the next call
    // from turning Ended into Stationary. A finger cancelled after its quick Up is already erased,
    // so Find skips it.
    for (int id : liftNextFrame_)
        if (Touch* t = Find(id)) {
            t->phase = TouchPhase::Ended;
            touched_.push_back(id);
        }
    liftNextFrame_.clear();
    return out;
}

void TouchSimulator::Send(InputSystem& input) { input.SetTouches(NextFrame()); }

}  // namespace eng
