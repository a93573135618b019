#pragma once
// A marker component that enemy templates carry; it has no behaviour.

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace game {

class Enemy : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Enemy>& c);
};

}  // namespace game
