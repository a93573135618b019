#pragma once
// Moves a child transform of a primitive model from the current state of an
// animator: the tool swing, the run bob, the archer's draw, the attack lunge. Keys
// give offsets from the rest pose (position, Euler degrees) at fractions of one
// cycle of `state`; between keys the offset is linear, and it is scaled by the
// layer's weight. While another state plays the transform rests. Because the
// transform really moves, trigger volumes on it move too (a blade enters a tree).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace eng {

class Animator;

struct PoseKey {
    static void Describe(ClassBuilder<PoseKey>& c);
    float time = 0;  // fraction of the cycle, 0..1
    Vec3 position;   // offset from the rest position
    Vec3 euler;      // offset from the rest rotation, degrees
};

class PoseDriver : public Component {
public:
    static void Describe(ClassBuilder<PoseDriver>& c);
    Ref<Animator> animator;  // the nearest animator on this object or above when not set
    int layer = 0;
    std::string state;
    std::vector<PoseKey> keys;  // in rising time

    // The rest pose: the local position and rotation at creation, unless set first.
    void SetRestPose(Vec3 localPosition, Vec3 localEuler);
    Vec3 restPosition() const { return restPosition_; }
    Vec3 restEuler() const { return restEuler_; }

    // The offset at a fraction of the cycle.
    PoseKey Sample(float fraction) const;
    // Places the transform for the animator's current state (the animator calls it).
    void Apply(const Animator& source);

    // Ready-made key sets.
    // Wind up against the swing, strike through `swingDegrees` (about the axis of the
    // vector's direction), return; the strike peaks at `strikeAt`.
    static std::vector<PoseKey> Swing(Vec3 swingDegrees, float strikeAt = 0.5f);
    // Up by `height` twice per cycle (one step of each foot).
    static std::vector<PoseKey> Bob(float height);
    // Pull back along -Z by `distance`, hold, release at `releaseAt`.
    static std::vector<PoseKey> Draw(float distance, float releaseAt = 0.7f);
    // Forward along +Z by `distance` and back.
    static std::vector<PoseKey> Lunge(float distance);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool restSet_ = false;
    Vec3 restPosition_;
    Vec3 restEuler_;
    Ref<Animator> registeredWith_;
};

}  // namespace eng
