/*
 * Keeps a world's component registry as a bare pointer in a subsystem, so the registry must
 * outlive its use; a world without one gets the global registry.
 */
#include "engine/scene/SceneRegistryLink.h"

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

const ComponentRegistry& SceneRegistryLink::Of(const World& world) {
    auto* link = world.GetSubsystem<SceneRegistryLink>();
    return link && link->registry ? *link->registry : ComponentRegistry::Global();
}

void SceneRegistryLink::Set(World& world, const ComponentRegistry& registry) {
    world.EnsureSubsystem<SceneRegistryLink>().registry = &registry;
}

}  // namespace eng
