#pragma once
// The squash and stretch of a building or tower that appears: each time its object
// is enabled, its local scale follows `keys` (multiples of the rest scale at seconds
// of game time since the enable, linear between keys), and at the last key's time
// the rest scale is written exactly. It writes after the frame's tweens, so it wins
// over a plain scale pop started on the same object; once the keys are played it
// writes nothing until the next enable.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace game {

struct ScaleKey {
    static void Describe(eng::ClassBuilder<ScaleKey>& c);
    float time = 0;  // seconds since the enable
    eng::Vec3 scale{1, 1, 1};
};

class SquashPop : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<SquashPop>& c);
    std::vector<ScaleKey> keys;  // in rising time

    // The scale multiple `seconds` into the pop; the last key's past the end.
    eng::Vec3 Sample(float seconds) const;
    eng::Vec3 restScale() const { return restScale_; }
    bool playing() const { return playing_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Settle();

    eng::Vec3 restScale_{1, 1, 1};
    float startedAt_ = 0;
    bool playing_ = false;
};

}  // namespace game
