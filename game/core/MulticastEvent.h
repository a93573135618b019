#pragma once
// A list of listeners raised together, for the static events that tie the
// harvest, the carried stack and the zones together without knowing each other.
//
//     static inline MulticastEvent<int> OnHit;
//     auto id = OnHit.Add([this](int n) { Count(n); });   // in OnEnable
//     OnHit.Raise(3);
//     OnHit.Remove(id);                                     // in OnDisable
//
// Listeners may add and remove listeners (themselves included) and raise the event
// again while it is being raised:
// - a listener added during a raise is called from the next raise on;
// - a listener removed during a raise is not called again, not even later in the
//   same raise, so a component that unsubscribes as it is disabled is never called
//   after that;
// - a listener's own callable stays alive until its call has returned.
// Raising calls the listeners in the order they were added and allocates nothing.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>

namespace game {

template <class... Args>
class MulticastEvent {
public:
    using Listener = std::function<void(Args...)>;
    // Names one subscription; 0 is never handed out.
    using Id = uint64_t;

    MulticastEvent() = default;
    MulticastEvent(const MulticastEvent&) = delete;
    MulticastEvent& operator=(const MulticastEvent&) = delete;

    // An empty callable is not added (0 is returned).
    Id Add(Listener listener) {
        if (!listener) return 0;
        Id id = ++lastId_;
        entries_.push_back({id, std::move(listener), true});
        ++live_;
        return id;
    }

    // False when `id` is not (or no longer) subscribed.
    bool Remove(Id id) {
        for (auto& e : entries_) {
            if (e.id != id || !e.live) continue;
            e.live = false;
            --live_;
            if (raising_ == 0) Compact();
            return true;
        }
        return false;
    }

    void Clear() {
        for (auto& e : entries_)
            e.live = false;
        live_ = 0;
        if (raising_ == 0) Compact();
    }

    void Raise(Args... args) {
        // Entries added by the listeners land past `count`; a deque keeps the
        // running entry where it is when they do.
        const size_t count = entries_.size();
        ++raising_;
        for (size_t i = 0; i < count; ++i) {
            Entry& e = entries_[i];
            if (e.live) e.listener(args...);
        }
        if (--raising_ == 0) Compact();
    }

    size_t listenerCount() const { return live_; }
    bool empty() const { return live_ == 0; }

private:
    struct Entry {
        Id id;
        Listener listener;
        bool live;
    };

    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    }

    std::deque<Entry> entries_;
    size_t live_ = 0;
    int raising_ = 0;
    Id lastId_ = 0;
};

}  // namespace game
