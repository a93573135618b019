#pragma once
// A rise-and-vanish: each time its object is enabled it rises 10 units above the
// local position it had at creation over 1 s, then deactivates itself.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace game {

class RangeTweener : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<RangeTweener>& c);
    static constexpr float kRise = 10;
    eng::Vec3 initialPos;

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
