/*
 * Turns browser pointer events into calls on the engine's fingers, with slots_ as the shared
 * record of which are taken. Down claims a slot; Move, Up and Cancel look it up and ignore an id
 * that has none. FrameDone has to follow each game frame, or held ends are never delivered and
 * their slots stay taken.
 */
#include "app/web/WebFingers.h"

#include <algorithm>

namespace stackstead {

void WebFingers::SetScale(float pixelsPerCss, float screenHeight) {
    scale_ = pixelsPerCss;
    screenHeight_ = screenHeight;
}

std::optional<int> WebFingers::Slot(long browserId) const {
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] == browserId) return static_cast<int>(i);
    return std::nullopt;
}

eng::Vec2 WebFingers::ScreenPoint(float cssX, float cssY) const {
    // At scale 2 and height 1600, CSS (100, 50) becomes (200, 1500).
    return {cssX * scale_, screenHeight_ - cssY * scale_};
}

void WebFingers::Down(long browserId, float cssX, float cssY) {
    // A second down without an up (a lost release) moves the finger it already has.
    if (std::optional<int> held = Slot(browserId)) {
        fingers_.MoveTo(*held, ScreenPoint(cssX, cssY));
        return;
    }
    size_t slot = 0;
    while (slot < slots_.size() && slots_[slot])
        ++slot;
    if (slot == slots_.size()) slots_.emplace_back();
    slots_[slot] = browserId;
    fingers_.Down(static_cast<int>(slot), ScreenPoint(cssX, cssY));
    begunThisFrame_.push_back(static_cast<int>(slot));
}

void WebFingers::Move(long browserId, float cssX, float cssY) {
    if (std::optional<int> slot = Slot(browserId)) fingers_.MoveTo(*slot, ScreenPoint(cssX, cssY));
}

void WebFingers::End(int slot, bool cancelled) {
    if (std::find(begunThisFrame_.begin(), begunThisFrame_.end(), slot) != begunThisFrame_.end()) {
        // The marker keeps the slot occupied but hides it from Slot, so the same id pressed again
        // this frame gets another finger.
        slots_[slot] = kEnding;
        heldEnds_.emplace_back(slot, cancelled);
        return;
    }
    if (cancelled)
        fingers_.Cancel(slot);
    else
        fingers_.Up(slot);
    slots_[slot].reset();
}

void WebFingers::Up(long browserId) {
    if (std::optional<int> slot = Slot(browserId)) End(*slot, false);
}

void WebFingers::Cancel(long browserId) {
    if (std::optional<int> slot = Slot(browserId)) End(*slot, true);
}

void WebFingers::FrameDone() {
    // Cleared first, so that End releases these fingers instead of appending to heldEnds_ while it
    // is being looped over.
    begunThisFrame_.clear();
    for (auto [slot, cancelled] : heldEnds_)
        End(slot, cancelled);
    heldEnds_.clear();
}

void WebFingers::CancelAll() {
    // A kEnding slot already has its end queued.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i] && *slots_[i] != kEnding) Cancel(*slots_[i]);
}

}  // namespace stackstead
