#include "game/defence/RegisterDefence.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/defence/Cudgel.h"
#include "game/defence/Enemy.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/EnemyTrigger.h"
#include "game/defence/Locator.h"
#include "game/defence/Ogre.h"
#include "game/defence/PathFollow.h"
#include "game/defence/Sword.h"

namespace game {

void RegisterDefenceComponents(eng::ComponentRegistry& reg) {
    reg.Class<EnemySpawner>("EnemySpawner");
    reg.Class<PathFollow>("PathFollow");
    reg.Class<Sword>("Sword");
    reg.Class<Cudgel>("Cudgel");
    reg.Class<Ogre>("Ogre");
    reg.Class<Enemy>("Enemy");
    reg.Class<EnemyTrigger>("EnemyTrigger");
    reg.Class<Locator>("Locator");
}

}  // namespace game
