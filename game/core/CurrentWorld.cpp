/*
 * Holds the process-wide current world and resets the singletons when it changes.
 */
#include "game/core/CurrentWorld.h"

#include "game/core/Singleton.h"

namespace game {

namespace {
eng::World* current = nullptr;
}

eng::World* CurrentWorld() { return current; }

void SetCurrentWorld(eng::World* world) {
    // Setting the same world again must not make the singletons forget their instances.
    if (world == current) return;
    current = world;
    ResetSingletons();
}

ScopedCurrentWorld::ScopedCurrentWorld(eng::World& world) : previous_(current) { SetCurrentWorld(&world); }

ScopedCurrentWorld::~ScopedCurrentWorld() { SetCurrentWorld(previous_); }

}  // namespace game
