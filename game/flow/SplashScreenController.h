#pragma once

#include "engine/core/Component.h"

namespace game {

// The splash screen remembers whether it is seen for the first time; nothing
// reads the flag yet.
class SplashScreenController : public eng::Component {
public:
    void OnEnable() override {
        if (isFirstLaunch) isFirstLaunch = false;
    }
    bool isFirstLaunch = true;
};

}  // namespace game
