#pragma once
// Moves a child transform of a primitive model from the current state of an
// animator: the tool swing, the run bob, the archer's draw, the attack lunge. Keys
// give offsets from the rest pose (position, Euler degrees) at fractions of one
// cycle of `state`; between keys the offset is linear, and it is scaled by the
// layer's weight. While another state plays the transform rests. Because the
// transform really moves, trigger volumes on it move too (a blade enters a tree).
//
// One transform that several states move (an arm that strides in the run and
// swings in the chop) takes one driver with further `tracks`: each track whose
// state plays is blended over the offset of the ones before it by its layer's
// weight, so a later track wins at weight 1. Two drivers on one transform would
// each rest it while their own state is not playing, and the last one would win.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace eng {

class Animator;
struct AnimatorController;

struct PoseKey {
    static void Describe(ClassBuilder<PoseKey>& c);
    float time = 0;  // fraction of the cycle, 0..1
    Vec3 position;   // offset from the rest position
    Vec3 euler;      // offset from the rest rotation, degrees
};

// A further state that places the same transform (see above).
struct PoseTrack {
    static void Describe(ClassBuilder<PoseTrack>& c);
    int layer = 0;
    std::string state;
    std::vector<PoseKey> keys;  // in rising time
};

class PoseDriver : public Component {
public:
    static void Describe(ClassBuilder<PoseDriver>& c);
    Ref<Animator> animator;  // the nearest animator on this object or above when not set
    int layer = 0;
    std::string state;
    std::vector<PoseKey> keys;  // in rising time
    std::vector<PoseTrack> tracks;

    // The rest pose: the local position and rotation at creation, unless set first.
    void SetRestPose(Vec3 localPosition, Vec3 localEuler);
    Vec3 restPosition() const { return restPosition_; }
    Vec3 restEuler() const { return restEuler_; }

    // The offset at a fraction of the cycle.
    PoseKey Sample(float fraction) const { return Sample(keys, fraction); }
    static PoseKey Sample(const std::vector<PoseKey>& keys, float fraction);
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
    // State indices of `state` and of each track, resolved once per controller: a
    // per-frame pose compares indices, not names.
    void Resolve(const std::shared_ptr<AnimatorController>& controller);

    bool restSet_ = false;
    std::shared_ptr<AnimatorController> resolvedFor_;  // held so its address stays its own
    int stateIndex_ = -1;
    std::vector<int> trackStateIndex_;
    Vec3 restPosition_;
    Vec3 restEuler_;
    // Quat::Euler of the rest and of the last offset: most poses keep one of them
    // from frame to frame, and each costs six sines and cosines.
    Quat restRotation_;
    Vec3 offsetEuler_;
    Quat offsetRotation_ = Quat::Euler(offsetEuler_);
    // Their product, and the unit turn SetLocalRotation makes of it, while both stand.
    Quat turn_, storedTurn_;
    bool turnKnown_ = false;
    Ref<Animator> registeredWith_;
};

}  // namespace eng
