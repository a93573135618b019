#include "game/core/TouchInput.h"

#include <algorithm>

namespace game {

int TouchInput::SubscribeFingerDown(Handler handler) {
    int token = nextToken_++;
    entries_.push_back({token, std::move(handler)});
    return token;
}

void TouchInput::UnsubscribeFingerDown(int token) {
    for (auto& e : entries_)
        if (e.token == token) e.removed = true;
    if (raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

void TouchInput::RaiseFingerDown(const Finger& finger) {
    ++raising_;
    // By index and count: handlers may subscribe (joining from the next raise)
    // or unsubscribe while this runs, and the vector may grow.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        if (entries_[i].removed || !entries_[i].handler) continue;
        Handler h = entries_[i].handler;  // the entry may move if a handler subscribes
        h(finger);
    }
    if (--raising_ == 0) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

size_t TouchInput::subscriberCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; }));
}

}  // namespace game
