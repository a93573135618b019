#pragma once

#include "engine/scene/Describe.h"
#include "game/resources/Rock.h"

namespace game {

// A rock that gives iron; it behaves as every rock does.
class Iron : public Rock {
public:
    static void Describe(eng::ClassBuilder<Iron>& c);
    Iron() { type = ResourceType::Iron; }
};

}  // namespace game
