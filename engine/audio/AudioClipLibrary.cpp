/*
 * Keeps one process-wide map of clips by name, so that all who ask for a name share one clip
 * object.
 */
#include "engine/audio/AudioClipLibrary.h"

namespace eng {

AudioClipLibrary& AudioClipLibrary::Global() {
    static AudioClipLibrary library;
    return library;
}

std::shared_ptr<AudioClip> AudioClipLibrary::Get(const std::string& name, float defaultLength) {
    if (name.empty()) return nullptr;
    auto& slot = clips_[name];
    if (!slot) {
        slot = std::make_shared<AudioClip>();
        slot->name = name;
        // The length counts only on first use: asking for "Lose" with length 2 later returns the
        // clip already made with 1.
        slot->length = defaultLength;
    }
    return slot;
}

}  // namespace eng
