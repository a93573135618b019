#pragma once

namespace eng {
class ComponentRegistry;
// The animator and the pose driver. Controllers and clips are assets shared by
// pointer (set by code or an asset loader), not fields of a scene file.
void RegisterAnimComponents(ComponentRegistry& registry);
}  // namespace eng
