#pragma once

namespace eng {
class ComponentRegistry;
// The audio source. Clips are assets shared by pointer, not fields of a scene file.
void RegisterAudioComponents(ComponentRegistry& registry);
}  // namespace eng
