#pragma once
// The game's sounds made at start: short tones for "Win", "Lose", "Positive" and
// "Negative", written into the clip library so that voices carry samples.

#include "engine/audio/AudioClipLibrary.h"

namespace stackstead {

void SynthesiseGameClips(eng::AudioClipLibrary& library, int sampleRate = 44100);

}  // namespace stackstead
