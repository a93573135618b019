#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The wave spawner, the enemies and their markers.
void RegisterDefenceComponents(eng::ComponentRegistry& registry);

}  // namespace game
