#pragma once
// What the front ends draw, one per world: every renderer, particle system,
// light and render settings whose enable step has run and whose disable step has
// not, kept as they come and go, so that no frame searches the scene for them;
// and the cameras likewise, with the main one kept until something it depends on
// changes. A list's order is the order of arrival (a leaver's place goes to the
// last), not hierarchy order.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.h"

namespace eng {

class Camera;
class Component;
class Light;
class MeshRenderer;
class ModelRenderer;
class ParticleSystem;
class RenderSettings;
class TrailRenderer;
class World;

class RenderRoster : public Subsystem {
public:
    explicit RenderRoster(World& world) : world_(&world) {}
    static RenderRoster& Of(World& world);

    // Called from the components' enable and disable steps.
    void Add(Component& component);
    void Remove(Component& component);

    const std::vector<MeshRenderer*>& meshRenderers() const { return meshes_.items; }
    const std::vector<ModelRenderer*>& modelRenderers() const { return models_.items; }
    const std::vector<TrailRenderer*>& trailRenderers() const { return trails_.items; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particles_.items; }
    const std::vector<Light*>& lights() const { return lights_.items; }
    const std::vector<RenderSettings*>& renderSettings() const { return settings_.items; }
    const std::vector<Camera*>& cameras() const { return cameras_.items; }

    // The enabled camera on the first active object tagged "MainCamera" (Camera::main).
    Camera* mainCamera();

private:
    template <class T>
    struct List {
        std::vector<T*> items;
    };
    template <class T>
    void Join(List<T>& list, T& item);
    template <class T>
    void Leave(List<T>& list, T& item);
    Camera* FindMainCamera();

    World* world_;
    List<MeshRenderer> meshes_;
    List<ModelRenderer> models_;
    List<TrailRenderer> trails_;
    List<ParticleSystem> particles_;
    List<Light> lights_;
    List<RenderSettings> settings_;
    List<Camera> cameras_;
    // Each member's place in its list, so that leaving costs no search.
    std::unordered_map<const Component*, size_t> places_;

    // The main camera as last found, and what it was found from: the cameras' tags
    // are plain fields that may change at any time, so each look compares them with
    // these (one compare a camera); the order among several tagged cameras is the
    // hierarchy's, so with more than one it is kept only while that stands.
    Camera* main_ = nullptr;
    bool mainKnown_ = false;
    std::vector<char> tagged_;  // cameras_[i] could be the main camera when it was found
    int taggedCount_ = 0;
    uint64_t mainHierarchy_ = 0;
};

}  // namespace eng
