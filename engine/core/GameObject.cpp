/*
 * Implements an object's activation, scene lookup, path and component ownership, telling the world
 * when the active flag changes or a component arrives.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    world_->OnActiveChanged(*this);
}

int GameObject::scene() const {
    // The root decides for its whole tree, so a child of a surviving root counts as a survivor
    // whatever its own fields say.
    const GameObject& r = const_cast<Transform&>(transform).root().gameObject();
    return r.survives_ ? kSurvivorScene : r.scene_;
}

std::string GameObject::path() const {
    std::string p = name;
    // Built from the leaf upwards: "Gun" under "Arm" under "Player" becomes "Arm/Gun", then
    // "Player/Arm/Gun".
    for (Transform* t = transform.parent(); t; t = t->parent())
        p = t->gameObject().name + "/" + p;
    return p;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c, uint8_t hooks) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->hooks_ = hooks;
    if (raw->classId_ == 0) raw->classId_ = Component::ClassIdOf(typeid(*raw));
    components_.push_back(std::move(c));
    // Told last, so that the world finds the component owned, linked to its object and with its
    // hooks and class number set.
    world_->OnComponentAdded(*raw);
    return raw;
}

}  // namespace eng
