#pragma once
// Plays the engine's voices through OpenAL: one source a voice, one buffer a clip
// (made from the clip's samples on first use). Without a device it stays silent
// and says so once in the log.

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace stackstead {

class OpenAlBackend : public eng::AudioBackend {
public:
    OpenAlBackend();
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    bool hasDevice() const { return context_ != nullptr; }

    void VoiceStarted(const eng::Voice& voice) override;
    void VoiceStopped(const eng::Voice& voice) override;
    void VoiceVolumeChanged(const eng::Voice& voice) override;

private:
    ALuint BufferFor(const eng::AudioClip& clip);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<const eng::AudioClip*, ALuint> buffers_;
    std::map<int, ALuint> sources_;  // by voice id
};

}  // namespace stackstead
