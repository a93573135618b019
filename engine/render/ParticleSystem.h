#pragma once
// A headless particle effect: it counts particles and their ages so that the game
// can ask whether it still plays; front ends draw `particleCount()` particles.
//
// Play starts a run of `duration` seconds (endless when looping) that emits
// `burstCount` particles at the start of each cycle and `rateOverTime` per second,
// each living `startLifetime` seconds. The effect is playing from Play until the
// run is over and its last particle has died, or until Stop. Play on an effect that
// is playing does nothing; Stop lets the live particles age out unless asked to
// clear them. Time is game time unless useUnscaledTime is set.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace eng {

class ParticleSystem : public Component {
public:
    static void Describe(ClassBuilder<ParticleSystem>& c);
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;  // plays each time the object is enabled
    float startLifetime = 1;
    float rateOverTime = 10;
    int burstCount = 0;
    int maxParticles = 1000;
    Color startColor{1, 1, 1, 1};
    float startSize = 1;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    bool isPlaying() const { return playing_; }
    // Emitting has ended but particles may still live.
    bool isEmitting() const { return emitting_; }
    // Some particle lives or the effect still emits.
    bool IsAlive() const { return emitting_ || !ages_.empty(); }
    int particleCount() const { return static_cast<int>(ages_.size()); }
    // Seconds into the current cycle.
    float cycleTime() const { return cycleTime_; }

    // Advances the simulation by `seconds` (the per-frame step does this).
    void Simulate(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Emit(int count);
    template <class F>
    void ForEach(bool withChildren, F f);

    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    std::vector<float> ages_;
};

}  // namespace eng
