#pragma once

#include "game/core/Singleton.h"

namespace game {

// The host of the touch input: turns the engine's new touches into finger-down
// events of the touch service, for as long as it is enabled.
class TouchInputSingleton : public Singleton<TouchInputSingleton> {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int listener_ = 0;
};

}  // namespace game
