#pragma once
// What a front end implements to make sounds heard. The engine keeps the voices
// (which clip plays, for how long, at what volume) and tells the backend when a
// voice starts, stops or changes volume; voices end on their own in real time, as
// sounds do whatever the game's time scale.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace eng {

struct Voice {
    int id = 0;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;  // after mute and the one-shot's scale
    float pitch = 1;
    bool loop = false;
    bool oneShot = false;
    float elapsed = 0;  // real seconds played
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void VoiceStarted(const Voice& voice) = 0;
    virtual void VoiceStopped(const Voice& voice) = 0;
    virtual void VoiceVolumeChanged(const Voice& voice) = 0;
};

class SilentAudioBackend : public AudioBackend {
public:
    void VoiceStarted(const Voice&) override {}
    void VoiceStopped(const Voice&) override {}
    void VoiceVolumeChanged(const Voice&) override {}
};

// Writes down every call, for tests.
class RecordingAudioBackend : public AudioBackend {
public:
    struct Entry {
        enum class Kind { Started, Stopped, Volume };
        Kind kind;
        int voice;
        std::string clip;
        float volume;
        bool oneShot;
        bool loop;
    };
    std::vector<Entry> entries;

    void VoiceStarted(const Voice& v) override { Add(Entry::Kind::Started, v); }
    void VoiceStopped(const Voice& v) override { Add(Entry::Kind::Stopped, v); }
    void VoiceVolumeChanged(const Voice& v) override { Add(Entry::Kind::Volume, v); }
    int Count(Entry::Kind kind) const;

private:
    void Add(Entry::Kind kind, const Voice& v) {
        entries.push_back({kind, v.id, v.clip ? v.clip->name : std::string(), v.volume, v.oneShot, v.loop});
    }
};

}  // namespace eng
