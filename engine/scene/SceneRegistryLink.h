#pragma once
// Remembers which component registry a world's scene objects were made with, so
// that copies of live objects (Instantiate of a scene object) use the same one.

#include "engine/core/Subsystem.h"

namespace eng {

class ComponentRegistry;
class World;

class SceneRegistryLink : public Subsystem {
public:
    explicit SceneRegistryLink(const ComponentRegistry* registry = nullptr) : registry(registry) {}
    const ComponentRegistry* registry;

    // The world's registry, or the global one when no scene file was built into it.
    static const ComponentRegistry& Of(const World& world);
    static void Set(World& world, const ComponentRegistry& registry);
};

}  // namespace eng
