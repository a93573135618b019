#pragma once
// Position, rotation and scale of a scene object and its place in the hierarchy.
// World values are cached and recomputed lazily; `version` rises whenever the
// world transform may have changed since it was last read (read the version after
// the position), so systems (physics) can skip unmoved objects. Setting a local
// value to the bits it already has changes nothing, the version included.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class GameObject;

// Told each time a watched transform's world value may change after it was last
// read: the physics watches the transforms of its colliders, so that a sync looks
// at the ones that moved and at no other.
class TransformWatcher {
public:
    virtual void WorldTransformChanged(uint32_t key) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }
    void SetLocalScale(Vec3 s);

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().InverseAffine(); }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }
    void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }
    void LookAt(Vec3 worldPoint, Vec3 up = Vec3::Up());
    void LookAlong(Vec3 direction, Vec3 up = Vec3::Up()) { SetRotation(Quat::LookRotation(direction, up)); }
    Vec3 TransformPoint(Vec3 local) const { return localToWorld().MultiplyPoint3x4(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().MultiplyPoint3x4(world); }
    Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    Transform* Find(const char* childPath) const;
    Transform& root();
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& other) const;
    // keepWorld keeps the world position, rotation and scale; otherwise the local ones.
    void SetParent(Transform* newParent, bool keepWorld = true);
    void DetachChildren();
    void SetAsLastSibling();
    void SetSiblingIndex(int index);

    uint32_t version() const { return version_; }

    // One watcher at a time (nullptr: none). It hears of a change once until the
    // world value is read again: after a read, the next change of this transform or
    // of an ancestor tells it.
    void SetWatcher(TransformWatcher* watcher, uint32_t key) {
        watcher_ = watcher;
        watchKey_ = key;
    }
    TransformWatcher* watcher() const { return watcher_; }
    uint32_t watchKey() const { return watchKey_; }
    // A second slot, told in the same way and independent of the first: the physics
    // holds the first, game code the second, so neither displaces the other.
    void SetGameWatcher(TransformWatcher* watcher, uint32_t key) {
        gameWatcher_ = watcher;
        gameWatchKey_ = key;
    }
    TransformWatcher* gameWatcher() const { return gameWatcher_; }

private:
    void MarkDirty();
    void Recompute() const;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable Mat4 world_;
    mutable Quat worldRotation_;
    mutable Vec3 worldPosition_;
    uint32_t version_ = 0;
    uint32_t watchKey_ = 0;
    uint32_t gameWatchKey_ = 0;
    TransformWatcher* watcher_ = nullptr;
    TransformWatcher* gameWatcher_ = nullptr;

    friend class World;
};

}  // namespace eng
