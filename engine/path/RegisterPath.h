#pragma once

namespace eng {
class ComponentRegistry;
// The path and its kinds.
void RegisterPathComponents(ComponentRegistry& registry);
}  // namespace eng
