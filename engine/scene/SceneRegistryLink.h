#pragma once
// Remembers which component registry a world's scene objects were made with, so
// that copies of live objects (Instantiate of a scene object) use the same one,
// and keeps references true across a load that replaces a scene under objects
// kept through loads (World::MarkSurvivor):
//
// - A kept object's reference to an object of the replaced scene is pointed at the
//   fresh scene's object of the same origin (GameObject::sceneOrigin), before the
//   fresh scene's steps run: the kept camera takes the fresh scene's banner.
// - A fresh scene object destroyed by the creation steps of its own load (the copy
//   of a kept one that the reloaded file brings again) hands what pointed at it to
//   the kept object of the same origin: the fresh player takes the kept screens'
//   counters.
//
// Components are matched by registered class and their order among that class on
// the object. Only registered fields are re-pointed; what code holds elsewhere it
// must wire again itself. A target with no counterpart is left as it is.

#include <cstdint>
#include <string>
#include <unordered_map>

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
    static SceneRegistryLink& Set(World& world, const ComponentRegistry& registry);

    // The origin of the `ordinal`-th object (from 1) that a build of `file` makes
    // is FileOrigin(file) + ordinal.
    uint64_t FileOrigin(const std::string& file);

    void SceneBuilt(World& world, int scene) override;
    void SceneWoken(World& world, int scene) override;

private:
    std::unordered_map<std::string, uint32_t> files_;
};

}  // namespace eng
