#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The wave spawner.
void RegisterDefenceComponents(eng::ComponentRegistry& registry);

}  // namespace game
