#pragma once
// The voices of one world and the backend that plays them. Sources start and stop
// voices; once a frame (after the routines) finished voices end and volume changes
// of their sources reach the backend.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Subsystem.h"

namespace eng {

class AudioSource;
class World;

class AudioSystem : public Subsystem {
public:
    AudioSystem();
    static AudioSystem& Of(World& world);

    // The backend is shared so that a test can keep reading its recording. A new
    // backend hears the looping voices that play at the time, not the others.
    void SetBackend(std::shared_ptr<AudioBackend> backend);
    AudioBackend& backend() const { return *backend_; }

    int Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop, bool oneShot);
    void Stop(int voiceId);
    void StopAll(const AudioSource& source);
    bool IsPlaying(int voiceId) const;
    int VoiceCount(const AudioSource& source) const;
    const std::vector<Voice>& voices() const { return voices_; }
    // The clips started since the last call, oldest first, with the volume each
    // started at (0 while its source is muted or the sound switch is off).
    struct Started {
        std::string clip;
        float volume;
    };
    std::vector<Started> TakeStarted();

    // Ends voices whose clips are over; brings volumes up to date.
    void Advance(float realSeconds);
    void AfterRoutines(World& world) override;
    void OnComponentDestroyed(Component& component) override;

private:
    struct Owned {
        const AudioSource* source;
        float volumeScale;
    };
    float VolumeOf(const Owned& o) const;
    std::shared_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;
    std::vector<Owned> owners_;  // parallel to voices_
    int nextId_ = 1;
    std::vector<Started> started_;
};

}  // namespace eng
