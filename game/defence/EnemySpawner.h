#pragma once
// The component that drives the defence of the village, on the object tagged
// "Enemy/Area". The wave cycle itself comes with the defence; what is here is what
// the player and the camera wire and read.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/scene/Describe.h"

namespace game {

class CameraFollow;

class EnemySpawner : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<EnemySpawner>& c);
    // Root transforms of the spawned enemies still registered; the camera follows
    // the first during a wave.
    std::vector<eng::Ref<eng::GameObject>> enemies;
    eng::Ref<eng::GameObject> goEnemyComingUI;
    eng::Ref<eng::GameObject> winPs;
    eng::Ref<CameraFollow> cameraFollow;
};

}  // namespace game
