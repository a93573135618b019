/*
 * Runs a particle emitter as a list of ages, one float in `ages_` for each live particle. Update
 * feeds the frame's time to Simulate, which ages and removes particles and then emits new ones by
 * rate and by burst. Unless Stop cuts it short, `playing_` lasts until the final particle is gone,
 * while `emitting_` ends with the last cycle.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/RenderRoster.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

template <class F>
void ParticleSystem::ForEach(bool withChildren, F f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true))
        f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) {
        // A system that has finished emitting but still has live particles counts as playing, so
        // it is not restarted.
        if (p.playing_) return;
        p.playing_ = true;
        p.emitting_ = true;
        p.cycleTime_ = 0;
        p.emitCarry_ = 0;
        p.Emit(p.burstCount);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(withChildren, [clear](ParticleSystem& p) {
        p.playing_ = false;
        p.emitting_ = false;
        // Without `clear` the live particles remain, and later Simulate calls age them until they
        // expire.
        if (clear) p.ages_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& p) { p.ages_.clear(); });
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && static_cast<int>(ages_.size()) < maxParticles; ++i)
        ages_.push_back(0);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    for (float& a : ages_)
        a += seconds;
    std::erase_if(ages_, [&](float a) { return a >= startLifetime; });
    if (emitting_) {
        float left = seconds;
        // The step is split where a cycle ends. With duration 1, cycleTime_ 0.75, rate 10 and 0.5
        // seconds, the first pass carries 2.5 and emits 2, the burst follows, and the second pass
        // carries 3 and emits 3.
        while (left > 0 && emitting_) {
            float cycleLeft = duration - cycleTime_;
            float step = std::min(left, std::max(cycleLeft, 0.0f));
            emitCarry_ += step * std::max(rateOverTime, 0.0f);
            // Emit never makes more than maxParticles, so a carry past that (even an
            // infinite one from a huge rate) is cut there before the cast to int.
            float whole = std::floor(emitCarry_);
            int n = whole < static_cast<float>(std::max(maxParticles, 0)) ? static_cast<int>(whole)
                                                                          : std::max(maxParticles, 0);
            // Infinity minus itself is NaN, which would spoil the carry for every later step.
            emitCarry_ = std::isfinite(emitCarry_) ? emitCarry_ - whole : 0.0f;
            Emit(n);
            cycleTime_ += step;
            left -= step;
            if (cycleTime_ >= duration) {
                // A duration of 0 must not loop: each pass would take a step of 0 and `left` would
                // never shrink.
                if (loop && duration > 0) {
                    cycleTime_ = 0;
                    Emit(burstCount);
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    if (playing_ && !emitting_ && ages_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
    RenderRoster::Of(world()).Add(*this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    RenderRoster::Of(world()).Remove(*this);
    // Stop also resets `playing_`; otherwise Play would return early on the next enable.
    Stop(false, true);
}

void ParticleSystem::Update() {
    const Time& t = Component::time();
    Simulate((useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime) * simulationSpeed);
}

void ParticleSystem::Describe(ClassBuilder<ParticleSystem>& c) {
    ENG_FIELDS(c, duration, loop, playOnAwake, startLifetime, rateOverTime, burstCount, maxParticles, startColor,
               startSize, simulationSpeed, useUnscaledTime);
    ENG_METHODS(c, Play, Clear);
}

}  // namespace eng
