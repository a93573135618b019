#pragma once

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace game {

// The new-level-start screen; StartLevel is bound to its control in the scene.
class NewLevelStart : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<NewLevelStart>& c);
    void StartLevel();
};

}  // namespace game
