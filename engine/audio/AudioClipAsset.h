#pragma once
// Clip fields are written in scenes as the clip's name and found in the clip library.

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

template <>
struct AssetLookup<AudioClip> {
    static constexpr const char* kWhat = "clip";
    // A name the library does not know yet becomes a silent clip that a front end
    // may give samples later, as every clip starts.
    static std::shared_ptr<AudioClip> Find(const std::string& name, std::string&) {
        return AudioClipLibrary::Global().Get(name);
    }
    static std::string NameOf(const AudioClip& clip) { return clip.name; }
};

}  // namespace eng
