#pragma once
// The base of every behaviour. The world calls the lifecycle steps below; see
// engine/README.md for their order.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;
struct Time;

// Which per-frame lists a component class joins; worked out at compile time from
// the steps the class overrides (see GameObject::AddComponent).
enum ComponentHook : uint8_t { kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4 };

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

    // Components of one size come from the same blocks, so that the per-frame loop
    // over one class walks memory in order instead of hopping between objects.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

private:
    friend class GameObject;
    friend class World;
    friend class Scheduler;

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
