#pragma once
// A world-wide system with its own place in the frame (physics, tweens, ...).
// Hooks run in the order the subsystems were added.

namespace eng {

class World;
class GameObject;
class Component;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After every component's FixedUpdate of one physics step, before the routines
    // that wait for that step.
    virtual void PhysicsStep(World& /*world*/, float /*fixedDelta*/) {}
    // After the routine phase of a frame, before LateUpdate (where tweens run).
    virtual void AfterRoutines(World& /*world*/) {}
    // When a component is marked for destruction (its own Destroy or its object's),
    // which deletes it only at the end of the frame.
    virtual void OnDestroyRequested(Component& /*component*/) {}
    // Just before a component or object is deleted (after its OnDestroy), so that
    // nothing keeps pointing at it.
    virtual void OnComponentDestroyed(Component& /*component*/) {}
    virtual void OnObjectDestroyed(GameObject& /*object*/) {}
    // A scene load, in two steps: once the new scene `scene` is built, before the
    // objects it replaces are destroyed and before any of its steps run; then once
    // its creation and enable steps have run, before what they destroyed is deleted.
    virtual void SceneBuilt(World& /*world*/, int /*scene*/) {}
    virtual void SceneWoken(World& /*world*/, int /*scene*/) {}
};

}  // namespace eng
