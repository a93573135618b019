#pragma once

namespace eng {
class ComponentRegistry;
// The colliders, the character controller and the rigid body.
void RegisterPhysicsComponents(ComponentRegistry& registry);
}  // namespace eng
