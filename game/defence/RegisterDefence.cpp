#include "game/defence/RegisterDefence.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/defence/EnemySpawner.h"

namespace game {

void RegisterDefenceComponents(eng::ComponentRegistry& reg) { reg.Class<EnemySpawner>("EnemySpawner"); }

}  // namespace game
