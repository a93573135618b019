#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The visual effect components.
void RegisterEffectsComponents(eng::ComponentRegistry& registry);

}  // namespace game
