#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The pool, the inventory and the resource nodes.
void RegisterResourcesComponents(eng::ComponentRegistry& reg);

}  // namespace game
