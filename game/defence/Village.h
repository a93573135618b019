#pragma once
// Marks the village object. The village has no health: the entrance's attack
// area alone decides a defeat.

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace game {

class Village : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Village>& c);
};

}  // namespace game
