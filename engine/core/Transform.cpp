#include "engine/core/Transform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {
// The same bits: no change at all. A standing character sets its position and
// facing every frame; the physics and the UI then keep what they made of them.
// (Bits, not ==, so that -0 for 0 or a NaN still counts as a change.) Word by
// word, not memcmp: the browser's toolchain makes a memcmp a call into a byte loop.
template <class T>
bool SameBits(const T& a, const T& b) {
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(uint32_t) == 0);
    using Words = std::array<uint32_t, sizeof(T) / sizeof(uint32_t)>;
    Words x, y;  // memcpy of a known size is a load; std::bit_cast the web toolchain lacks
    std::memcpy(&x, &a, sizeof a);
    std::memcpy(&y, &b, sizeof b);
    uint32_t differ = 0;
    for (size_t i = 0; i < x.size(); ++i)
        differ |= x[i] ^ y[i];
    return differ == 0;
}
}  // namespace

void Transform::SetLocalPosition(Vec3 p) {
    if (SameBits(p, localPosition_)) return;
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
    const Quat n = q.Normalized();
    if (SameBits(n, localRotation_)) return;
    localRotation_ = n;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    if (SameBits(s, localScale_)) return;
    localScale_ = s;
    MarkDirty();
}

void Transform::MarkDirty() {
    // Invariant: a dirty transform has only dirty descendants (a descendant is
    // cleaned only by recomputing, which cleans its ancestors first). Their versions
    // already moved on since anyone last read them, so the walk can stop here.
    if (dirty_) {
        ++version_;
        return;
    }
    ++version_;
    dirty_ = true;
    // A clean transform was read since its last change: the watcher hears of this
    // one. (A dirty one was not, so its watcher has heard already.)
    if (watcher_) watcher_->WorldTransformChanged(watchKey_);
    if (gameWatcher_) gameWatcher_->WorldTransformChanged(gameWatchKey_);
    for (Transform* c : children_)
        c->MarkDirty();
}

void Transform::Recompute() const {
    if (!dirty_) return;
    if (parent_) {
        const Mat4& pm = parent_->localToWorld();
        worldRotation_ = (parent_->worldRotation_ * localRotation_).Normalized();
        world_ = pm * Mat4::TRS(localPosition_, localRotation_, localScale_);
    } else {
        worldRotation_ = localRotation_;
        world_ = Mat4::TRS(localPosition_, localRotation_, localScale_);
    }
    worldPosition_ = {world_(0, 3), world_(1, 3), world_(2, 3)};
    dirty_ = false;
}

const Mat4& Transform::localToWorld() const {
    Recompute();
    return world_;
}

Vec3 Transform::position() const {
    Recompute();
    return worldPosition_;
}

Quat Transform::rotation() const {
    Recompute();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = Vec3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetPosition(Vec3 p) { SetLocalPosition(parent_ ? parent_->worldToLocal().MultiplyPoint3x4(p) : p); }

void Transform::SetRotation(Quat q) { SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q); }

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
    Vec3 d = worldPoint - position();
    if (d.SqrLength() > kEpsilon) LookAlong(d, up);
}

Transform* Transform::Find(const char* childPath) const {
    std::string_view path(childPath);
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_->name == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

int Transform::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : owner_->world().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    World& world = owner_->world();
    // Leaving a watched subtree counts as much as joining one (OnParentChanged).
    if (!world.watched_.empty() && (world.InWatched(*owner_) || world.AboveWatched(*owner_))) ++world.watchedVersion_;
    auto& oldList = parent_ ? parent_->children_ : world.roots_;
    // From the back: a new object leaves the end of the roots, so that making the
    // children of a scene costs nothing per root already there.
    if (auto it = std::find(oldList.rbegin(), oldList.rend(), this); it != oldList.rend())
        oldList.erase(std::next(it).base());
    parent_ = newParent;
    auto& newList = parent_ ? parent_->children_ : world.roots_;
    newList.push_back(this);
    if (keepWorld) {
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        localPosition_ = parent_ ? parent_->worldToLocal().MultiplyPoint3x4(wp) : wp;
        localRotation_ = parent_ ? (parent_->rotation().Inverse() * wr).Normalized() : wr;
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    MarkDirty();
    world.OnParentChanged(*owner_);
}

void Transform::DetachChildren() {
    auto copy = children_;
    for (Transform* c : copy)
        c->SetParent(nullptr, true);
}

void Transform::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : owner_->world().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    list.push_back(this);
    owner_->world().MovedAt(*owner_);
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : owner_->world().roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    owner_->world().MovedAt(*owner_);
}

}  // namespace eng
