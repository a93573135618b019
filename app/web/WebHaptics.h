#pragma once
// The game's haptic impulses as the browser's vibration (navigator.vibrate, which
// Android browsers have), a short pattern a kind. The game's haptic switch
// decides before the sink is asked; a browser without vibration has no switch
// to offer, so its haptic buttons are hidden.

#include "game/core/Haptics.h"

namespace stackstead {

class WebHaptics : public game::IHapticSink {
public:
    // Whether this browser can vibrate at all.
    static bool Available();
    void Play(game::HapticType type) override;
};

}  // namespace stackstead
