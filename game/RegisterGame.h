#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// Every class the scene files may name: each engine area's and each game folder's,
// with their fields and bindable methods, then the binding invoker. Safe to call
// more than once.
void RegisterAllComponents(eng::ComponentRegistry& registry);

// The game's folders alone, in the order their classes build on each other.
void RegisterGameComponents(eng::ComponentRegistry& registry);

}  // namespace game
