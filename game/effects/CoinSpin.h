#pragma once
// A coin or gem icon that flips while it flies: in every frame in which its world
// position changed, it turns on about its vertical axis at `degreesPerSecond` of
// game time; once it stands still it finishes the half turn it is in and rests face
// on. It writes its rotation after the frame's tweens, so a turn tweened by a flight
// gives way to the spin.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace game {

class CoinSpin : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<CoinSpin>& c);
    float degreesPerSecond = 0;

    float angle() const { return angle_; }  // degrees into the current half turn

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    eng::Vec3 last_;
    float angle_ = 0;
};

}  // namespace game
