#pragma once

namespace eng {
class ComponentRegistry;
// The interface classes, their fields and their bindable methods.
void RegisterUiComponents(ComponentRegistry& registry);
}  // namespace eng
