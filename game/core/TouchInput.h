#pragma once
// The finger-down event of the touch input. A front end (or a test) raises it
// for every new touch; components subscribe while they are enabled.

#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct Finger {
    int index = 0;
    eng::Vec2 screenPosition;
};

class TouchInput {
public:
    using Handler = std::function<void(const Finger&)>;

    // Returns a token for UnsubscribeFingerDown; never 0.
    int SubscribeFingerDown(Handler handler);
    // Unknown or already removed tokens are ignored. A handler removed while the
    // event is being raised is not called afterwards.
    void UnsubscribeFingerDown(int token);
    // Calls the handlers subscribed when the raise began, in subscription order.
    void RaiseFingerDown(const Finger& finger);

    size_t subscriberCount() const;

private:
    struct Entry {
        int token;
        Handler handler;
        bool removed = false;
    };
    std::vector<Entry> entries_;
    int nextToken_ = 1;
    int raising_ = 0;
};

}  // namespace game
