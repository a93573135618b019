#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The classes and enums of game/core that scenes name: the scene-wide hosts and
// ResourceType. Every folder has its own; game/RegisterGame.h calls them all.
void RegisterCoreComponents(eng::ComponentRegistry& registry);

}  // namespace game
