#pragma once

#include "engine/core/Component.h"

namespace game {

// The new-level-start screen; StartLevel is bound to its control in the scene.
class NewLevelStart : public eng::Component {
public:
    void StartLevel();
};

}  // namespace game
