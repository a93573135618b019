#pragma once

namespace eng {
class ComponentRegistry;
// Camera, renderers, effects and lights, their fields and their bindable methods.
// Materials are assets shared by pointer and are not fields of a scene file yet.
void RegisterRenderComponents(ComponentRegistry& registry);
}  // namespace eng
