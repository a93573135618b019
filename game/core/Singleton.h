#pragma once
// Singleton<T>: the base of the scene-wide services (game manager, canvas
// manager, scene loader, ...). One instance per class T for the whole run: the
// first copy registers itself at its creation step and survives scene loads; the
// copy that a reloaded scene brings is destroyed at its own creation step, so the
// first copy keeps its state across restarts.
//
//     class GameManager : public game::Singleton<GameManager> {
//     protected:
//         void Awake() override {
//             Singleton::Awake();  // always first
//             ...
//         }
//     };
//     GameManager* gm = GameManager::GetInstance();  // in game::CurrentWorld()
//
// The registration is a Ref, so it turns empty when the registered component is
// deleted (its world died, or something destroyed it despite the rule above); the
// next lookup then searches and, failing that, creates afresh instead of
// returning a dead object.

#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/core/CurrentWorld.h"

namespace game {

// Forgets every registered instance and clears every quitting flag, of every
// Singleton class used so far. Runs on each change of the current world; tests
// that reuse one world across runs may call it directly.
void ResetSingletons();

namespace detail {
void RegisterSingletonReset(void (*reset)());
// "game::GameManager" -> "GameManager"; template arguments are dropped too.
std::string SimpleClassName(const std::type_info& type);
}  // namespace detail

template <class T>
class Singleton : public eng::Component {
public:
    // The registered instance of T; else the first active T in the loaded scenes;
    // else a new object named after the class, carrying a new T. Returns nullptr
    // once T's quitting step has run, and when there is no current world.
    static T* GetInstance() {
        State& s = state();
        if (s.m_applicationIsQuitting) return nullptr;
        if (!s.instance) {
            eng::World* world = CurrentWorld();
            if (!world) {
                eng::Log::Error(ClassName() + "::GetInstance: no current world");
                return nullptr;
            }
            s.instance = world->FindObjectOfType<T>();
            if (!s.instance) {
                eng::GameObject* go = world->CreateObject(ClassName());
                T* created = go->AddComponent<T>();
                // Outside a batch the creation step has already registered it.
                s.instance = created;
            }
        }
        return s.instance.get();
    }

    // True once T's quitting step has run (for tests and shutdown code).
    static bool IsQuitting() { return state().m_applicationIsQuitting; }

    static const std::string& ClassName() {
        static const std::string name = detail::SimpleClassName(typeid(T));
        return name;
    }

protected:
    Singleton() = default;

    // The base creation step. Derived classes that add their own run this first.
    void Awake() override {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "Singleton<T> must be a base of T");
        State& s = state();
        T* self = static_cast<T*>(this);
        if (!s.instance) {
            s.instance = self;
            eng::Log::Info(gameObject().name);
            world().MarkSurvivor(gameObject());
        } else if (s.instance.get() != self) {
            // The copy that a reloaded scene brings: the registered one stays.
            world().Destroy(&gameObject());
        } else {
            // A lookup found this copy before its creation step ran.
            world().MarkSurvivor(gameObject());
        }
    }

    // After the base creation step: false for the copy that a reloaded scene
    // brings. Only the registered copy goes on with its own creation work; the
    // other is on its way out and must leave the world as it found it.
    bool IsRegistered() const { return state().instance.get() == static_cast<const T*>(this); }

    void OnApplicationQuit() override { state().m_applicationIsQuitting = true; }

private:
    struct State {
        State() { detail::RegisterSingletonReset(&Singleton::ResetState); }
        eng::Ref<T> instance;
        bool m_applicationIsQuitting = false;
    };
    static State& state() {
        static State s;
        return s;
    }
    static void ResetState() {
        state().instance.reset();
        state().m_applicationIsQuitting = false;
    }
};

}  // namespace game
