#pragma once
// The base of every behaviour. The world calls the lifecycle steps below; see
// engine/README.md for their order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;
struct Time;

// Which per-frame lists a component class joins, and whether trigger stays reach
// it; worked out at compile time from the steps the class overrides (see
// GameObject::AddComponent).
enum ComponentHook : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4, kHookTriggerStay = 8 };

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    const Time& time() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    bool isAwake() const { return awake_; }
    bool isDestroyed() const { return destroyRequested_; }

    // Routines. Starting one on an inactive object does nothing (with a warning).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `fn` after `delay` game seconds and then every `rate` seconds.
    void InvokeRepeating(std::function<void()> fn, float delay, float rate);
    void Invoke(std::function<void()> fn, float delay);
    void CancelInvoke();

    // Lifecycle steps, called by the world.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    uint8_t hooks() const { return hooks_; }

    // A small number for every class (component classes and the interfaces they
    // implement alike), given on first use; 0 is never given.
    template <class T>
    static uint32_t ClassId() {
        static const uint32_t id = ClassIdOf(typeid(T));
        return id;
    }
    // The number of this component's own (most derived) class.
    uint32_t classId() const { return classId_ ? classId_ : ClassIdOf(typeid(*this)); }
    // This component as a T, or null. Whether one class is another is worked out
    // once per pair of classes and kept in a table, so that lookups on per-frame
    // paths compare integers; an interface that is not a component is then reached
    // by a cast only when the table says the component implements it.
    template <class T>
    T* As() {
        if constexpr (std::is_base_of_v<T, Component>) {
            return this;  // every component is one
        } else {
            const uint32_t want = ClassId<T>();
            int8_t known = KnownIsA(classId_, want);
            if (known == 0) known = LearnIsA(want, dynamic_cast<const T*>(this) != nullptr);
            if (known < 0) return nullptr;
            if constexpr (requires(Component * c) { static_cast<T*>(c); })
                return static_cast<T*>(this);
            else
                return dynamic_cast<T*>(this);
        }
    }

    // Components of one size come from the same blocks, so that the per-frame loop
    // over one class walks memory in order instead of hopping between objects.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

private:
    friend class GameObject;
    friend class World;
    friend class Scheduler;

    static uint32_t ClassIdOf(const std::type_info& type);
    // 1: class `of` is a `what`; -1: it is not; 0: not known yet (or `of` is 0).
    static int8_t KnownIsA(uint32_t of, uint32_t what) {
        const auto& table = isA_;
        if (of >= table.size() || what >= table[of].size()) return 0;
        return table[of][what];
    }
    // Records the answer for this component's class (finding that class first if
    // the component was not added through AddComponent) and returns it as KnownIsA would.
    int8_t LearnIsA(uint32_t what, bool is);
    // isA_[of][what], grown as classes are asked about (by the one thread that runs
    // worlds: the table has no lock).
    static inline std::vector<std::vector<int8_t>> isA_;

    uint32_t classId_ = 0;

    GameObject* gameObject_ = nullptr;
    uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool awake_ = false;
    bool enableCalled_ = false;  // OnEnable ran without its OnDisable yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyRequested_ = false;
    int listIndex_[3] = {-1, -1, -1};
    std::vector<RoutineEntry*> routines_;
};

}  // namespace eng
