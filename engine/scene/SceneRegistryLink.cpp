#include "engine/scene/SceneRegistryLink.h"

#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

namespace {

using Remap = std::unordered_map<const Object*, Object*>;

// Every object in the hierarchy, those marked for destruction and those still
// waiting for their creation step included (World::VisitObjects skips both).
void VisitAll(const World& world, const std::function<void(GameObject&)>& visit) {
    std::vector<Transform*> stack(world.roots().rbegin(), world.roots().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        visit(t->gameObject());
        const std::vector<Transform*>& kids = t->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
}

// `from` stands for `to`: the object, and each component for the one of the same
// class and the same place among that class on the other object.
void Pair(const ComponentRegistry& registry, GameObject& from, GameObject& to, Remap& map) {
    map[&from] = &to;
    std::unordered_map<const ClassInfo*, size_t> seen;
    for (const auto& c : from.components()) {
        const ClassInfo* info = registry.ClassOf(*c);
        if (!info) continue;
        size_t wanted = seen[info]++, found = 0;
        for (const auto& other : to.components())
            if (registry.ClassOf(*other) == info && found++ == wanted) {
                map[c.get()] = other.get();
                break;
            }
    }
}

// Re-points every registered field of the holders' components that names an
// object of the map. A field is read first and copied onto itself only when it
// names one, so that nothing else a setter might do runs for the rest; a field
// whose type holds no references is not read at all.
void Repoint(const ComponentRegistry& registry, const std::vector<GameObject*>& holders, const Remap& map) {
    bool touches = false;
    FieldContext detect;
    detect.registry = &registry;
    detect.writeObject = [&](const GameObject& target) {
        if (map.count(&target)) touches = true;
        return Json();
    };
    FieldContext copy;
    copy.registry = &registry;
    copy.remap = &map;
    for (GameObject* go : holders)
        for (const auto& c : go->components()) {
            if (c->isDestroyed()) continue;
            const ClassInfo* info = registry.ClassOf(*c);
            if (!info) continue;
            void* self = info->cast(c.get());
            for (const FieldInfo& field : info->fields) {
                if (!field.mayReference) continue;
                touches = false;
                field.read(self, detect);
                if (touches) field.copy(self, self, copy);
            }
        }
}

}  // namespace

const ComponentRegistry& SceneRegistryLink::Of(const World& world) {
    auto* link = world.GetSubsystem<SceneRegistryLink>();
    return link && link->registry ? *link->registry : ComponentRegistry::Global();
}

SceneRegistryLink& SceneRegistryLink::Set(World& world, const ComponentRegistry& registry) {
    SceneRegistryLink& link = world.EnsureSubsystem<SceneRegistryLink>();
    link.registry = &registry;
    return link;
}

uint64_t SceneRegistryLink::FileOrigin(const std::string& file) {
    auto [it, fresh] = files_.emplace(file, static_cast<uint32_t>(files_.size() + 1));
    return static_cast<uint64_t>(it->second) << 32;
}

void SceneRegistryLink::SceneBuilt(World& world, int scene) {
    if (!registry) return;
    std::unordered_map<uint64_t, GameObject*> fresh;
    std::vector<GameObject*> kept, replaced;
    VisitAll(world, [&](GameObject& go) {
        if (go.isDestroyed()) return;
        const int of = go.scene();
        if (of == scene) {
            if (go.sceneOrigin) fresh.emplace(go.sceneOrigin, &go);
        } else if (of == kSurvivorScene) {
            kept.push_back(&go);
        } else if (go.sceneOrigin) {
            replaced.push_back(&go);
        }
    });
    Remap map;
    for (GameObject* old : replaced)
        if (auto it = fresh.find(old->sceneOrigin); it != fresh.end()) Pair(*registry, *old, *it->second, map);
    if (!kept.empty() && !map.empty()) Repoint(*registry, kept, map);
}

void SceneRegistryLink::SceneWoken(World& world, int scene) {
    if (!registry) return;
    std::unordered_map<uint64_t, GameObject*> kept;
    std::vector<GameObject*> dropped, live;
    VisitAll(world, [&](GameObject& go) {
        if (go.isDestroyed()) {
            if (go.sceneOrigin && go.scene() == scene) dropped.push_back(&go);
        } else {
            live.push_back(&go);
            if (go.sceneOrigin && go.scene() == kSurvivorScene) kept.emplace(go.sceneOrigin, &go);
        }
    });
    Remap map;
    for (GameObject* copy : dropped)
        if (auto it = kept.find(copy->sceneOrigin); it != kept.end()) Pair(*registry, *copy, *it->second, map);
    if (!map.empty()) Repoint(*registry, live, map);
}

}  // namespace eng
