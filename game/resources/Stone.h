#pragma once

#include "engine/scene/Describe.h"
#include "game/resources/Rock.h"

namespace game {

// A rock that gives stone; it behaves as every rock does.
class Stone : public Rock {
public:
    static void Describe(eng::ClassBuilder<Stone>& c);
    Stone() { type = ResourceType::Stone; }
};

}  // namespace game
