#include "game/defence/EnemySpawner.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/player/CameraFollow.h"

namespace game {

void EnemySpawner::Describe(eng::ClassBuilder<EnemySpawner>& c) {
    ENG_FIELDS(c, enemies, goEnemyComingUI, winPs, cameraFollow);
}

}  // namespace game
