/*
 * Makes the audio source known to the component registry under its scene name.
 */
#include "engine/audio/RegisterAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterAudioComponents(ComponentRegistry& reg) { reg.Class<AudioSource>("AudioSource"); }

}  // namespace eng
