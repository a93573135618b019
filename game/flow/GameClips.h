#pragma once
// The game's sounds: short tones for "Win", "Lose", "Positive" and "Negative",
// written into the clip library at start-up, so that every front end, with a
// speaker or without, has voices of the same samples and the same lengths.

#include "engine/audio/AudioClipLibrary.h"

namespace game {

void SynthesiseGameClips(eng::AudioClipLibrary& library, int sampleRate = 44100);

}  // namespace game
