#pragma once
// The world that game code without a world at hand works in: `T::GetInstance()`
// and the other scene-wide lookups use it. The program sets it once after making
// its world; a test sets it for its own world with ScopedCurrentWorld.
//
// Changing the current world starts a new run of the application as far as the
// singletons are concerned: every registered instance is forgotten and every
// quitting flag cleared (see Singleton.h).

namespace eng {
class World;
}

namespace game {

eng::World* CurrentWorld();
// Not owned. Must be cleared (nullptr) before the world dies.
void SetCurrentWorld(eng::World* world);

// Sets the current world for a scope and restores the previous one after.
class ScopedCurrentWorld {
public:
    explicit ScopedCurrentWorld(eng::World& world);
    ~ScopedCurrentWorld();
    ScopedCurrentWorld(const ScopedCurrentWorld&) = delete;
    ScopedCurrentWorld& operator=(const ScopedCurrentWorld&) = delete;

private:
    eng::World* previous_;
};

}  // namespace game
