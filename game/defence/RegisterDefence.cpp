/*
 * Binds each defence component type to the name string it is registered under. The header only
 * forward-declares the registry, so callers stay free of these includes. This side needs the full
 * definition of each component, because the registration template is instantiated with the
 * concrete type.
 */
#include "game/defence/RegisterDefence.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/defence/Ammo.h"
#include "game/defence/AttackArea.h"
#include "game/defence/AttackPoint.h"
#include "game/defence/Cudgel.h"
#include "game/defence/Enemy.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/EnemyTrigger.h"
#include "game/defence/Flag.h"
#include "game/defence/Locator.h"
#include "game/defence/Ogre.h"
#include "game/defence/PathFollow.h"
#include "game/defence/Sword.h"
#include "game/defence/Timer.h"
#include "game/defence/Tower.h"
#include "game/defence/Village.h"
#include "game/defence/WaveCam.h"
#include "game/defence/WaveResultManager.h"

namespace game {

void RegisterDefenceComponents(eng::ComponentRegistry& reg) {
    // The name is a literal of its own and is not derived from the type: renaming a C++ class
    // leaves its registered name as it was, and a mistyped string still compiles.
    reg.Class<Timer>("Timer");
    reg.Class<EnemySpawner>("EnemySpawner");
    reg.Class<PathFollow>("PathFollow");
    reg.Class<Sword>("Sword");
    reg.Class<Cudgel>("Cudgel");
    reg.Class<Ogre>("Ogre");
    reg.Class<Enemy>("Enemy");
    reg.Class<EnemyTrigger>("EnemyTrigger");
    reg.Class<Locator>("Locator");
    reg.Class<Tower>("Tower");
    reg.Class<Ammo>("Ammo");
    reg.Class<AttackArea>("AttackArea");
    reg.Class<AttackPoint>("AttackPoint");
    reg.Class<Village>("Village");
    reg.Class<Flag>("Flag");
    reg.Class<WaveCam>("WaveCam");
    reg.Class<WaveResultManager>("WaveResultManager");
}

}  // namespace game
