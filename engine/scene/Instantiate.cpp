/*
 * Copies a tree of game objects with their components, starting from a live object or from a
 * template's root. The Instantiate overloads fill a CopyOptions and pass through FromObject or
 * FromTemplate, which pick the world and registry, to CopyObjectTree. That function checks the
 * whole source tree first, then builds the new objects, then copies component fields, and places
 * the root last. Failures come back as a null pointer with a text, which the two From functions
 * log.
 */
#include "engine/scene/Instantiate.h"

#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneRegistryLink.h"
#include "engine/scene/Template.h"

namespace eng {

namespace {

// Runs over the whole tree before anything is created, so a refusal leaves no half-made copy
// behind. It has to skip the same destroyed components and children as Copier::Make, which uses
// the registry's answer without testing it.
bool CheckCopyable(const GameObject& go, const ComponentRegistry& registry, std::string& error) {
    for (const auto& c : go.components()) {
        if (c->isDestroyed()) continue;
        const Component& comp = *c;
        const ClassInfo* info = registry.ClassOf(comp);
        // A null info means the class is unregistered; an info without an add function is reported
        // as abstract. The first such component ends the search.
        if (!info || !info->add) {
            error = "\"" + go.path() + "\" has a component of " +
                    (info ? "the abstract class " + info->name
                          : "the unregistered class " + scene_detail::ReadableTypeName(typeid(comp)));
            return false;
        }
    }
    for (Transform* child : go.transform.children())
        if (!child->gameObject().isDestroyed() && !CheckCopyable(child->gameObject(), registry, error)) return false;
    return true;
}

// Builds the objects and records what came from what: map leads from each source object or
// component to its copy, and components lists the pairs whose fields are still to be filled.
struct Copier {
    World& world;
    const ComponentRegistry& registry;
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<Component*, const Component*>> components;

    GameObject* Make(const GameObject& src, Transform* parent) {
        GameObject* go = world.CreateObject(src.name, parent);
        go->tag = src.tag;
        go->layer = src.layer;
        go->isStatic = src.isStatic;
        go->transform.SetLocalPosition(src.transform.localPosition());
        go->transform.SetLocalRotation(src.transform.localRotation());
        go->transform.SetLocalScale(src.transform.localScale());
        if (!src.activeSelf()) go->SetActive(false);
        map[&src] = go;
        for (const auto& c : src.components()) {
            if (c->isDestroyed()) continue;
            Component* copy = registry.ClassOf(*c)->add(*go);
            if (!c->enabled()) copy->SetEnabled(false);
            map[c.get()] = copy;
            components.emplace_back(copy, c.get());
        }
        for (Transform* child : src.transform.children())
            if (!child->gameObject().isDestroyed()) Make(child->gameObject(), &go->transform);
        return go;
    }
};

}  // namespace

GameObject* CopyObjectTree(World& world, const GameObject& original, const CopyOptions& options,
                           const ComponentRegistry& registry, std::string& error) {
    if (original.isDestroyed()) {
        error = "\"" + original.path() + "\" is being destroyed";
        return nullptr;
    }
    if (!CheckCopyable(original, registry, error)) return nullptr;
    // Both early returns lie above this line, so the batch is always closed by EndBatch. A new
    // return further down would have to close it too.
    world.BeginBatch();
    Copier copier{world, registry, {}, {}};
    GameObject* root = copier.Make(original, nullptr);
    // A negative rootActive keeps the active state Make took from the source; 0 or 1 overrides it.
    if (options.rootActive >= 0) root->SetActive(options.rootActive != 0);
    FieldContext context;
    context.registry = &registry;
    context.remap = &copier.map;
    // Fields wait until the whole tree exists, because the remap table must be complete. If a root
    // component refers to a grandchild, that grandchild's copy is made after the component and
    // would not yet be in the map during Make.
    for (auto& [copy, source] : copier.components)
        registry.CopyFields(*copy, *source, context);
    if (options.parent) {
        root->transform.SetParent(options.parent, false);
    } else if (!options.place && original.transform.parent()) {
        // A copy of a child, made at the top, stays where the original is seen.
        root->transform.SetPosition(original.transform.position());
        root->transform.SetRotation(original.transform.rotation());
    }
    // Comes after parenting, so the requested pose is set with the final parent in place.
    if (options.place) {
        root->transform.SetPosition(options.position);
        root->transform.SetRotation(options.rotation);
    }
    world.EndBatch();
    return root;
}

namespace {
// Takes options by value because it sets rootActive itself: the template's own flag, as 1 or 0,
// decides whether the copy's root is active, whatever the stored root object says.
GameObject* FromTemplate(World& world, const TemplateRef& t, CopyOptions options) {
    std::string error;
    if (!t) {
        Log::Error("Instantiate: no template is set");
        return nullptr;
    }
    GameObject* root = t->root();
    if (!root) {
        Log::Error("Instantiate: template \"" + t.name() + "\" is no longer loaded");
        return nullptr;
    }
    options.rootActive = t->rootActive() ? 1 : 0;
    GameObject* copy = CopyObjectTree(world, *root, options, t->registry(), error);
    if (!copy) Log::Error("Instantiate: template \"" + t.name() + "\": " + error);
    return copy;
}

GameObject* FromObject(const GameObject& original, const CopyOptions& options) {
    std::string error;
    GameObject* copy =
        CopyObjectTree(original.world(), original, options, SceneRegistryLink::Of(original.world()), error);
    if (!copy) Log::Error("Instantiate: " + error);
    return copy;
}
}  // namespace

GameObject* Instantiate(World& world, const TemplateRef& original, Vec3 position, Quat rotation, Transform* parent) {
    CopyOptions o;
    o.parent = parent;
    o.place = true;
    o.position = position;
    o.rotation = rotation;
    return FromTemplate(world, original, o);
}

GameObject* Instantiate(World& world, const TemplateRef& original, Transform* parent) {
    CopyOptions o;
    o.parent = parent;
    return FromTemplate(world, original, o);
}

GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    CopyOptions o;
    o.parent = parent;
    o.place = true;
    o.position = position;
    o.rotation = rotation;
    return FromObject(original, o);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    CopyOptions o;
    o.parent = parent;
    return FromObject(original, o);
}

}  // namespace eng
