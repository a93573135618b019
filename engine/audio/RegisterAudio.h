#pragma once

namespace eng {
class ComponentRegistry;
// The audio source. Its clip is an asset field, written as the clip's name.
void RegisterAudioComponents(ComponentRegistry& registry);
}  // namespace eng
