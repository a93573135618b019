#pragma once
// An editor marker: a flat tile in `color` at its object's position. It draws
// nothing in play; tools that show the scene may read it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace game {

class Locator : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Locator>& c);
    static constexpr eng::Vec3 kSize{1.5f, 0.1f, 1.5f};
    eng::Color color{0, 0, 0, 0};
};

}  // namespace game
