/*
 * Turns the playing states of an animator into a local position and rotation for one transform,
 * added to a stored rest pose. Enabling puts the driver on the animator's list; Apply then maps
 * state names to indices when the controller changes, samples the keys of the states that play,
 * blends them by layer weight and writes the transform. The rest pose must be known before the
 * first Apply, and Awake takes it from the transform if it was not set. The key builders only
 * return data for `keys` or a track.
 */
#include "engine/anim/PoseDriver.h"

#include <algorithm>
#include <cstring>

#include "engine/anim/Animator.h"
#include "engine/anim/KeySpan.h"
#include "engine/core/GameObject.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void PoseDriver::SetRestPose(Vec3 localPosition, Vec3 localEuler) {
    restPosition_ = localPosition;
    restEuler_ = localEuler;
    restRotation_ = Quat::Euler(localEuler);
    restSet_ = true;
    // The cached product still holds the old rest rotation; clearing this makes the next Apply
    // multiply again.
    turnKnown_ = false;
}

PoseKey PoseDriver::Sample(const std::vector<PoseKey>& keys, float fraction) {
    const KeySpan<PoseKey> s = FindKeySpan(keys, fraction);
    // No keys give a zero offset, which still takes part in the blend and pulls the transform
    // towards rest.
    if (!s.from) return {};
    if (s.from == s.to) return *s.from;
    return {fraction, Vec3::Lerp(s.from->position, s.to->position, s.t), Vec3::Lerp(s.from->euler, s.to->euler, s.t)};
}

void PoseDriver::Resolve(const std::shared_ptr<AnimatorController>& controller) {
    resolvedFor_ = controller;
    auto find = [&](int l, const std::string& name) {
        // -1 stands for no controller or a layer out of range; blend skips negative indices.
        if (!controller || l < 0 || static_cast<size_t>(l) >= controller->layers.size()) return -1;
        return controller->layers[static_cast<size_t>(l)].FindState(name);
    };
    stateIndex_ = find(layer, state);
    trackStateIndex_.clear();
    for (const PoseTrack& t : tracks)
        trackStateIndex_.push_back(find(t.layer, t.state));
}

void PoseDriver::Apply(const Animator& source) {
    // Resolve leaves one index per track, which the loop over the tracks below relies on. Only
    // another controller or another number of tracks triggers it.
    if (source.controller_ != resolvedFor_ || trackStateIndex_.size() != tracks.size()) Resolve(source.controller_);
    Vec3 position;
    Vec3 euler;
    auto blend = [&](int l, int stateIndex, const std::vector<PoseKey>& trackKeys) {
        if (stateIndex < 0 || l < 0 || static_cast<size_t>(l) >= source.layers_.size()) return;
        const Animator::LayerRuntime& run = source.layers_[static_cast<size_t>(l)];
        if (run.state != stateIndex) return;  // most tracks, most frames
        const float weight = source.GetLayerWeight(l);
        if (weight <= 0) return;
        // An index of 0 or more was found in this same controller, so controller_ is not null
        // here.
        const AnimatorState& s =
            source.controller_->layers[static_cast<size_t>(l)].states[static_cast<size_t>(stateIndex)];
        const PoseKey k =
            Sample(trackKeys, AnimatorStateInfo::CycleFraction(run.normalizedTime, s.clip && s.clip->loop));
        // The offset starts at zero, so a lone track is simply scaled by its weight. Two tracks at
        // weight 0.5 with offsets 0.2 and 0.4 give 0.1, then 0.25.
        position = Vec3::Lerp(position, k.position, weight);
        euler = Vec3::Lerp(euler, k.euler, weight);
    };
    blend(layer, stateIndex_, keys);
    for (size_t i = 0; i < tracks.size(); ++i)
        blend(tracks[i].layer, trackStateIndex_[i], tracks[i].keys);
    Transform& t = transform();
    // If no state blended in, the offset is still zero and this puts back the rest position.
    t.SetLocalPosition(restPosition_ + position);
    // Bitwise, so that the cached turn is the one Euler would make (-0 and NaN alike).
    if (std::memcmp(&euler, &offsetEuler_, sizeof euler) != 0) {
        offsetEuler_ = euler;
        offsetRotation_ = Quat::Euler(euler);
        turnKnown_ = false;
    }
    if (!turnKnown_) {
        turn_ = restRotation_ * offsetRotation_;
        storedTurn_ = turn_.Normalized();
        turnKnown_ = true;
    }
    // What SetLocalRotation would store is already there: it would change nothing.
    const Quat now = t.localRotation();
    // Compared with the transform's present value, not the last one written, so a turn made by
    // other code is overwritten too.
    if (std::memcmp(&now, &storedTurn_, sizeof now) != 0) t.SetLocalRotation(turn_);
}

std::vector<PoseKey> PoseDriver::Swing(Vec3 swingDegrees, float strikeAt) {
    strikeAt = Clamp(strikeAt, 0.2f, 0.9f);
    // With strikeAt 0.5 and 90 degrees: -36 at 0.3, 90 at 0.5, 72 at 0.65, rest at 1. The min
    // keeps a late strike's fourth key from passing 1, so times never fall.
    return {{0, {}, {}},
            {strikeAt * 0.6f, {}, swingDegrees * -0.4f},
            {strikeAt, {}, swingDegrees},
            {std::min(1.0f, strikeAt + 0.15f), {}, swingDegrees * 0.8f},
            {1, {}, {}}};
}

std::vector<PoseKey> PoseDriver::Bob(float height) {
    return {{0, {}, {}}, {0.25f, {0, height, 0}, {}}, {0.5f, {}, {}}, {0.75f, {0, height, 0}, {}}, {1, {}, {}}};
}

std::vector<PoseKey> PoseDriver::Draw(float distance, float releaseAt) {
    releaseAt = Clamp(releaseAt, 0.1f, 0.95f);
    // With releaseAt 0.7 the pull is full at 0.49, held to 0.7 and gone by 0.75.
    return {{0, {}, {}},
            {releaseAt * 0.7f, {0, 0, -distance}, {}},
            {releaseAt, {0, 0, -distance}, {}},
            {std::min(1.0f, releaseAt + 0.05f), {}, {}},
            {1, {}, {}}};
}

std::vector<PoseKey> PoseDriver::Lunge(float distance) {
    return {{0, {}, {}}, {0.4f, {0, 0, distance}, {}}, {0.6f, {0, 0, distance}, {}}, {1, {}, {}}};
}

void PoseDriver::Awake() {
    if (!restSet_) SetRestPose(transform().localPosition(), transform().localEulerAngles());
}

void PoseDriver::OnEnable() {
    if (!animator) animator = gameObject().GetComponentInParent<Animator>();
    if (Animator* a = animator.get()) {
        a->drivers_.push_back(this);
        registeredWith_ = a;
    }
}

void PoseDriver::OnDisable() {
    // Uses the animator it registered with, since the public `animator` field may have changed
    // meanwhile. The sweep also drops entries whose driver is gone.
    if (Animator* a = registeredWith_.get())
        std::erase_if(a->drivers_, [this](const Ref<PoseDriver>& d) { return !d || d.get() == this; });
    registeredWith_ = nullptr;
}

void PoseKey::Describe(ClassBuilder<PoseKey>& c) { ENG_FIELDS(c, time, position, euler); }

void PoseTrack::Describe(ClassBuilder<PoseTrack>& c) { ENG_FIELDS(c, layer, state, keys); }

void PoseDriver::Describe(ClassBuilder<PoseDriver>& c) {
    ENG_FIELDS(c, animator, layer, state, keys, tracks);
    // The states it follows are named: each must be one of its animator's.
    c.Check([](const PoseDriver& d, LoadCheck& check) {
        // Looks for the animator as OnEnable will; without a controller there is nothing to check
        // against.
        const Animator* a = d.animator ? d.animator.get() : check.object().GetComponentInParent<Animator>();
        const AnimatorController* controller = a ? a->controller().get() : nullptr;
        if (!controller) return;
        // The main state may be empty, for a driver that works by its tracks alone; a track's
        // state is looked up even then.
        if (!d.state.empty())
            if (std::string why = controller->LacksState(d.state, d.layer); !why.empty())
                return check.Fail("state", why);
        for (size_t i = 0; i < d.tracks.size(); ++i)
            if (std::string why = controller->LacksState(d.tracks[i].state, d.tracks[i].layer); !why.empty())
                return check.Fail("tracks", "[" + std::to_string(i) + "]: " + why);
    });
}

}  // namespace eng
