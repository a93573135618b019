#pragma once

namespace game {

// What a tool asks to show whenever one of its levels is set (the carried stack
// answers it with its upgrade effect). Lets the tools name the stack from this
// folder without knowing the stack's class.
class IUpgradeEffect {
public:
    virtual ~IUpgradeEffect() = default;
    virtual void PlayUpgradeParticle() = 0;
};

}  // namespace game
