#pragma once

namespace eng {
class ComponentRegistry;
}

namespace game {

// The joystick, the movement, the portals and the follow camera.
void RegisterPlayerComponents(eng::ComponentRegistry& registry);

}  // namespace game
