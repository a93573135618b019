#pragma once
// The game's save points and its progress reset, one pair per world. The floors
// that reach a save point (a property rising a level, a wave's reward paid, the
// tutorial's first stage) or ask for a reset (a restart) raise them here; the
// save component, on the top floor because it reads all the others, listens. In
// a scene without one, raising does nothing.

#include "engine/core/Subsystem.h"
#include "engine/core/World.h"
#include "game/core/MulticastEvent.h"

namespace game {

class SavePoints : public eng::Subsystem {
public:
    // The world's pair, made on first use.
    static SavePoints& Of(eng::World& world) { return world.EnsureSubsystem<SavePoints>(); }

    // The record is stored now (unless one is being applied).
    MulticastEvent<> savePoint;
    // The progress goes back to a new game's and is stored.
    MulticastEvent<> reset;
};

}  // namespace game
