#pragma once
// Plays clips on its object. Play plays `clip` (replacing what Play started
// before); PlayOneShot adds a voice that overlaps everything else. The sound's
// volume is `volume` (0 while muted) times the one-shot's scale; changes reach
// playing voices within the frame. Disabling the source stops its voices.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace eng {

class AudioSource : public Component {
public:
    static void Describe(ClassBuilder<AudioSource>& c);
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = true;  // plays `clip` each time the source is enabled

    void Play();
    // A clip that is not set is a warning and plays nothing.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);
    void Stop();
    // Any voice of this source, Play's or a one-shot, still sounds.
    bool isPlaying() const;
    float effectiveVolume() const { return mute ? 0.0f : Clamp01f(volume); }

    void OnEnable() override;
    void OnDisable() override;

private:
    static float Clamp01f(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    int mainVoice_ = 0;
};

}  // namespace eng
