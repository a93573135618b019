#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The tutorial's manager, its trigger volumes and its arrows.
void RegisterOnboardingComponents(eng::ComponentRegistry& registry);

}  // namespace game
