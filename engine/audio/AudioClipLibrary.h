#pragma once
// The game's clips by name, so that scenes can name a clip ("Lose") and a front end
// can give it samples (synthesised at start) without the scene knowing how.

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

class AudioClipLibrary {
public:
    static AudioClipLibrary& Global();
    // The clip of that name, made (silent, `defaultLength` long) on first use; an
    // empty name is no clip.
    std::shared_ptr<AudioClip> Get(const std::string& name, float defaultLength = 1.0f);
    const std::map<std::string, std::shared_ptr<AudioClip>>& clips() const { return clips_; }

private:
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

// Reads and writes a clip field as its name (for scene registration).
inline std::string ClipName(const std::shared_ptr<AudioClip>& clip) { return clip ? clip->name : std::string(); }

}  // namespace eng
