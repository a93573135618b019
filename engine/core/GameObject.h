#pragma once
// A scene object: name, tag, layer, flags, a transform and components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Tracked.h"
#include "engine/core/Transform.h"

namespace eng {

class World;

// The per-frame lists a class joins: those whose step it (or a base between it and
// Component) overrides. An override changes the type of &T::Update away from
// void (Component::*)(), which is what we test. A step overridden as protected or
// private cannot be named from here; such a class joins the list to be safe (an
// unneeded entry costs one empty call a frame).
template <class T>
constexpr bool InheritsUpdate() {
    if constexpr (requires { &T::Update; }) return std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    return false;
}
template <class T>
constexpr bool InheritsLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) return std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    return false;
}
template <class T>
constexpr bool InheritsFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    return false;
}
// A stay is reported to every pair on every physics step, so a class that keeps
// the empty handler is not called for it.
template <class T>
constexpr bool InheritsTriggerStay() {
    if constexpr (requires { &T::OnTriggerStay; })
        return std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>;
    return false;
}
template <class T>
constexpr uint8_t HooksOf() {
    uint8_t h = 0;
    if constexpr (!InheritsUpdate<T>()) h |= kHookUpdate;
    if constexpr (!InheritsLateUpdate<T>()) h |= kHookLateUpdate;
    if constexpr (!InheritsFixedUpdate<T>()) h |= kHookFixedUpdate;
    if constexpr (!InheritsTriggerStay<T>()) h |= kHookTriggerStay;
    return h;
}

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    // Counted: the physics keeps what they imply for the colliders on the object.
    Tracked<int> layer = 0;
    Tracked<bool> isStatic = false;
    // Which object of which scene file this is, the same for that object at every
    // load of the file; 0 for objects made otherwise. A load that replaces a scene
    // matches the kept objects and the fresh ones by it (Subsystem::SceneBuilt).
    uint64_t sceneOrigin = 0;
    Transform transform{*this};

    World& world() const { return *world_; }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool isDestroyed() const { return destroyRequested_; }
    // The scene this object belongs to; kSurvivorScene once marked to survive loads.
    int scene() const;
    std::string path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(alignof(T) <= 16, "components come from a 16-byte aligned pool");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->classId_ = Component::ClassId<T>();  // made as a T: no need to ask its type
        AddComponent(std::move(c), HooksOf<T>());
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c, uint8_t hooks);

    // Components marked for destruction are skipped. Classes are told apart by
    // number (Component::As), not by casts.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (T* t = c->template As<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (T* t = c->template As<T>()) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform.children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (T* t = c->template As<T>()) out.push_back(t);
        for (Transform* c : transform.children())
            c->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool survives_ = false;
    bool awakePending_ = false;  // created inside a batch; its components wait for the batch's end
    int watches_ = 0;            // World::WatchSubtree calls on it not yet undone
    int scene_ = 0;
    size_t worldIndex_ = 0;
};

}  // namespace eng
