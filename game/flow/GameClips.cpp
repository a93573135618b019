/*
 * Builds four clips from sine tones: SynthesiseGameClips gives each library clip its list of
 * notes, and Fill replaces the clip's samples, rate and length.
 */
#include "game/flow/GameClips.h"

#include <cmath>
#include <vector>

namespace game {

namespace {
struct Note {
    float hertz, seconds;
};

// Notes one after another, each with a quick attack and a decay so that no click
// is heard at the joins.
void Fill(eng::AudioClip& clip, const std::vector<Note>& notes, int rate) {
    clip.frequency = rate;
    clip.samples.clear();
    for (const Note& n : notes) {
        // A note of 0.1 s at 44100 samples a second has 4410 samples.
        int count = static_cast<int>(n.seconds * static_cast<float>(rate));
        for (int i = 0; i < count; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(rate);
            // Climbs from 0 to 1 over the first 10 ms, so it is 0.5 at 5 ms.
            float attack = std::fmin(1.0f, t / 0.01f);
            float decay = 1.0f - static_cast<float>(i) / static_cast<float>(count);
            // Adds the octave above at a quarter strength. The sum stays within 1.25, so the
            // factor 0.35 below keeps samples within 0.4375.
            float wave = std::sin(2 * 3.14159265f * n.hertz * t) + 0.25f * std::sin(4 * 3.14159265f * n.hertz * t);
            clip.samples.push_back(0.35f * attack * decay * wave);
        }
    }
    clip.length = static_cast<float>(clip.samples.size()) / static_cast<float>(rate);
}
}  // namespace

void SynthesiseGameClips(eng::AudioClipLibrary& library, int rate) {
    Fill(*library.Get("Win"), {{523.25f, 0.12f}, {659.25f, 0.12f}, {783.99f, 0.12f}, {1046.5f, 0.3f}}, rate);
    Fill(*library.Get("Lose"), {{392.0f, 0.18f}, {329.63f, 0.18f}, {261.63f, 0.4f}}, rate);
    Fill(*library.Get("Positive"), {{880.0f, 0.06f}, {1318.5f, 0.1f}}, rate);
    Fill(*library.Get("Negative"), {{220.0f, 0.09f}, {174.6f, 0.14f}}, rate);
}

}  // namespace game
