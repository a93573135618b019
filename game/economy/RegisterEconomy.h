#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The zones' panels, the countdown ring, construction and the properties.
void RegisterEconomyComponents(eng::ComponentRegistry& registry);

}  // namespace game
