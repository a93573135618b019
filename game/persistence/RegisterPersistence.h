#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The save component.
void RegisterPersistenceComponents(eng::ComponentRegistry& registry);

}  // namespace game
