/*
 * Holds a world's current touches and passes each new list to callbacks. SetTouches stores the
 * list, runs the touch processors, then calls the finger-down listeners for touches that just
 * began. Readers go through touches(), which ages a list that has outlived its frame.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

InputSystem& InputSystem::Of(World& world) { return world.EnsureSubsystem<InputSystem>(world); }

void InputSystem::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("InputSystem: screen size " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not positive; keeping " + std::to_string(screenWidth) + "x" + std::to_string(screenHeight));
        return;
    }
    screenWidth = width;
    screenHeight = height;
}

template <class F>
bool InputSystem::Contains(const std::vector<Entry<F>>& list, int id) {
    return std::any_of(list.begin(), list.end(), [id](const Entry<F>& e) { return e.id == id; });
}

void InputSystem::SetTouches(std::vector<Touch> touches) {
    touches_ = std::move(touches);
    // Written between frames, the list belongs to the frame that comes next.
    validFrame_ = world_->time.frameCount + 1;
    // Callbacks get this copy, so one that calls SetTouches again cannot disturb the loops below.
    const std::vector<Touch> snapshot = touches_;
    // Iterating a copy lets a processor add or remove entries; the Contains check skips one
    // removed earlier in this pass.
    auto processors = processors_;
    for (auto& p : processors)
        if (Contains(processors_, p.id)) p.fn(snapshot);
    for (const Touch& t : snapshot) {
        if (t.phase != TouchPhase::Began) continue;
        // Copied afresh per touch, so a listener added during one touch hears the next.
        auto listeners = fingerDown_;
        for (auto& l : listeners)
            if (Contains(fingerDown_, l.id)) l.fn(t);
    }
}

const std::vector<Touch>& InputSystem::touches() const {
    // A list set at frame 10 is valid through 11; the first read at 12 drops finished touches and
    // makes the rest stationary.
    if (world_->time.frameCount > validFrame_ && !touches_.empty()) {
        std::vector<Touch> aged;
        for (Touch t : touches_) {
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
            t.phase = TouchPhase::Stationary;
            t.deltaPosition = {};
            aged.push_back(t);
        }
        touches_ = std::move(aged);
        validFrame_ = world_->time.frameCount;
    }
    return touches_;
}

// The pointer goes into the stored list, so use it before the next SetTouches or aging read.
const Touch* InputSystem::FindTouch(int fingerId) const {
    for (const Touch& t : touches())
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

int InputSystem::AddFingerDownListener(FingerHandler handler) {
    // Both callback lists draw ids from one counter.
    fingerDown_.push_back({nextId_, std::move(handler)});
    return nextId_++;
}

void InputSystem::RemoveFingerDownListener(int id) {
    std::erase_if(fingerDown_, [id](const auto& e) { return e.id == id; });
}

int InputSystem::AddTouchProcessor(TouchProcessor processor) {
    processors_.push_back({nextId_, std::move(processor)});
    return nextId_++;
}

void InputSystem::RemoveTouchProcessor(int id) {
    std::erase_if(processors_, [id](const auto& e) { return e.id == id; });
}

}  // namespace eng
