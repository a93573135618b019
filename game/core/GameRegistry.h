#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// Every class the scene files may name: the engine's and the game's, with their
// fields and bindable methods. Safe to call more than once.
void RegisterAllComponents(eng::ComponentRegistry& registry);

// The game's part alone.
void RegisterGameComponents(eng::ComponentRegistry& registry);

}  // namespace game
