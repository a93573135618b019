/*
 * Describes the audio source to the scene layer: its authored fields and two methods.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClipAsset.h"

namespace eng {

void AudioSource::Describe(ClassBuilder<AudioSource>& c) {
    ENG_FIELDS(c, volume, pitch, mute, loop, playOnAwake, clip);
    ENG_METHODS(c, Play, Stop);
}

}  // namespace eng
