#pragma once
// The gentle bob of a carried piece. It sits on the piece's look child, never on
// the piece: the stack places pieces by their own local positions and deliveries
// fly them from there, so only the look moves. While the piece rests under a parent
// (on the stack) the look rises up to `height` above its rest and back once every
// `period` seconds of game time, its phase shifted by `phasePerUnit` radians per
// unit of the piece's local height so that the pile ripples upwards. A piece at the
// top of the hierarchy (in flight) shows its look at rest.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace game {

class StackBob : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<StackBob>& c);
    float height = 0;
    float period = 1;
    float phasePerUnit = 0;

    // The look's rise above its rest at a game time for a piece at a local height.
    float Rise(float gameTime, float pieceHeight) const;

protected:
    void Awake() override;
    void Update() override;

private:
    eng::Vec3 rest_;
    bool raised_ = false;
};

}  // namespace game
