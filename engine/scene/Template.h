#pragma once
// An object template: a tree of objects authored once (in a scene file or a file
// of its own) and copied at run time with Instantiate. The tree is kept as an
// inactive prototype in a world of its own that never steps, so it never wakes,
// never shows up in searches of the game's world and never leaves with a scene.
// That world belongs to the SceneLoader that read the template: once the loader
// is gone the prototype is too, and copying the template reports it. (Templates
// do not own the world, since a prototype may hold a reference to its own
// template, and ownership would then go round in a circle.)

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace eng {

class ComponentRegistry;

class Template {
public:
    const std::string& name() const { return name_; }
    // The file it was read from.
    const std::string& file() const { return file_; }
    // The prototype's root; its own active flag is `rootActive()` (the prototype is
    // kept inactive).
    GameObject* root() const { return root_.get(); }
    bool rootActive() const { return rootActive_; }
    // Levels of objects in the tree: 1 for a root alone.
    int height() const { return height_; }
    // The registry its components were made with (copies use it too).
    const ComponentRegistry& registry() const { return *registry_; }

private:
    friend class SceneLoader;
    std::string name_;
    std::string file_;
    Ref<GameObject> root_;
    bool rootActive_ = true;
    int height_ = 1;
    const ComponentRegistry* registry_ = nullptr;
};

}  // namespace eng
