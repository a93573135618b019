#pragma once
// The tool and stack levels and the two tutorial flags of a save record.

#include <cstdint>

namespace game {

class PlayerStatsSaveData {
public:
    int32_t pickaxeLevel = 0;
    int32_t axeLevel = 0;
    int32_t stackLevel = 0;
    bool onboardingComplete = false;
    bool buttonOnboarded = false;

    PlayerStatsSaveData() = default;
    PlayerStatsSaveData(int32_t pickaxe, int32_t axe, int32_t stack, bool onboarded, bool button)
        : pickaxeLevel(pickaxe),
          axeLevel(axe),
          stackLevel(stack),
          onboardingComplete(onboarded),
          buttonOnboarded(button) {}

    bool operator==(const PlayerStatsSaveData&) const = default;
};

}  // namespace game
