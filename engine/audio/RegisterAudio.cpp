#include "engine/audio/RegisterAudio.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterAudioComponents(ComponentRegistry& reg) {
    reg.Class<AudioSource>("AudioSource")
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property<std::string>(
            "clip", [](const AudioSource& s) { return ClipName(s.clip); },
            [](AudioSource& s, const std::string& name) { s.clip = AudioClipLibrary::Global().Get(name); })
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop);
}

}  // namespace eng
