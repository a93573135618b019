#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The shared components and records scenes name: zones and panels, tools, the
// stack's slots, construction requirements and waves (with the ResourceType enum
// they use). Safe to call more than once.
void RegisterSharedTypes(eng::ComponentRegistry& reg);

}  // namespace game
