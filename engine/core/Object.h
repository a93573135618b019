#pragma once
// Base of everything that lives in a world (scene objects and components), and
// Ref<T>, the reference that game code keeps between them. A Ref turns empty when
// its target is destroyed, so "a missing reference makes the step do nothing"
// holds for references that were set once and whose target has died since.

#include <cstdint>
#include <type_traits>

namespace eng {

class Object;

// Shared between an object and the Refs to it; the object clears `object` when it
// dies, the last holder frees the block.
struct LifeBlock {
    Object* object = nullptr;
    uint32_t holders = 0;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    LifeBlock* Life();
    uint64_t InstanceId() const { return instanceId_; }

private:
    LifeBlock* life_ = nullptr;
    uint64_t instanceId_ = NextId();
    static uint64_t NextId();
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // `owner` is the Object whose lifetime bounds `target` (the same object for
    // Object types; the component behind an interface pointer otherwise).
    Ref(T* target, Object* owner) { Reset(target, owner); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U>>>
    Ref(U* target) {
        Reset(target, target);
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get(), other.get() ? other.block()->object : nullptr);
    }
    Ref(const Ref& o) { Reset(o.get(), o.get() ? o.block_->object : nullptr); }
    Ref& operator=(const Ref& o) {
        if (this != &o) Reset(o.get(), o.get() ? o.block_->object : nullptr);
        return *this;
    }
    Ref(Ref&& o) noexcept : target_(o.target_), block_(o.block_) {
        o.target_ = nullptr;
        o.block_ = nullptr;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            Release();
            target_ = o.target_;
            block_ = o.block_;
            o.target_ = nullptr;
            o.block_ = nullptr;
        }
        return *this;
    }
    ~Ref() { Release(); }

    T* get() const { return block_ && block_->object ? target_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    const LifeBlock* block() const { return block_; }
    void reset() { Release(); }

private:
    void Reset(T* target, Object* owner) {
        Release();
        if (!target || !owner) return;
        target_ = target;
        block_ = owner->Life();
        ++block_->holders;
    }
    void Release() {
        if (block_ && --block_->holders == 0) delete block_;
        block_ = nullptr;
        target_ = nullptr;
    }
    T* target_ = nullptr;
    LifeBlock* block_ = nullptr;
};

}  // namespace eng
