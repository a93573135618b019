#pragma once
// Copies of object trees: a template, or an object already in a world (pools and
// spawners copy scene objects). The whole tree comes over with every registered
// field value; references that point inside the original point at the matching
// object or component of the copy, references to anything outside stay as they
// are. The copy is made inside a batch of the destination world, so its creation
// and enable steps run once it is wired (or at the end of an enclosing batch).
//
// Every component of the original must be of a registered, constructible class;
// the copy checks that before it makes anything, so a failed copy leaves nothing.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/TemplateRef.h"

namespace eng {

class World;

// `position` and `rotation` are world values; without them the root keeps the
// original's local transform under `parent`, or with no parent the original's
// world position and rotation. Failures return nullptr and log an
// error naming the original. Copies of live objects use the registry their
// world's scene was built with (the global one otherwise).
GameObject* Instantiate(World& world, const TemplateRef& original, Vec3 position, Quat rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(World& world, const TemplateRef& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

struct CopyOptions {
    Transform* parent = nullptr;
    bool place = false;  // use position and rotation
    Vec3 position;
    Quat rotation;
    // The copy root's own active flag; by default the original root's.
    int rootActive = -1;
};

// The general form; nullptr with `error` set on failure.
GameObject* CopyObjectTree(World& world, const GameObject& original, const CopyOptions& options,
                           const ComponentRegistry& registry, std::string& error);

}  // namespace eng
