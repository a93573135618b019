#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The screens, the level flow and the sounds: their classes and the enums CanvasType and Level.
void RegisterFlowComponents(eng::ComponentRegistry& registry);

}  // namespace game
