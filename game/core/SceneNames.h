#pragma once
// The tags and physics layers game code relies on; scenes must use these names.

#include <string>
#include <vector>

namespace game {

namespace tags {
inline const std::string kPlayer = "Player";
inline const std::string kMainCamera = "MainCamera";
inline const std::string kCanvas = "Canvas";
inline const std::string kEnemyArea = "Enemy/Area";
inline const std::string kEnemy = "Enemy";
inline const std::string kVillageEntrance = "Village/Entrance";
inline const std::string kEnemyRoute = "EnemyRoute";
inline const std::string kEnemySpawnPoint = "EnemySpawnPoint";
inline const std::string kPlayerWavePosition = "PlayerWavePosition";
inline const std::string kFlag = "Flag";
inline const std::string kTimer = "Timer";
inline const std::string kMerchant = "Merchant";
inline const std::string kBlacksmithUI = "Blacksmith/UI";
inline const std::string kUIGold = "UIGold";
inline const std::string kSaveObject = "SaveObject";
inline const std::string kOnboardingManager = "OnboardingManager";
inline const std::string kPickaxe = "Pickaxe";
inline const std::string kUntagged = "Untagged";  // the engine's default
// Every tag a scene may give an object: the loader refuses others, so that a
// misspelt tag fails the load instead of hiding its object from the code.
inline const std::vector<std::string>& All() {
    static const std::vector<std::string> all{
        kUntagged,   kPlayer,          kMainCamera,         kCanvas, kEnemyArea, kEnemy,    kVillageEntrance,
        kEnemyRoute, kEnemySpawnPoint, kPlayerWavePosition, kFlag,   kTimer,     kMerchant, kBlacksmithUI,
        kUIGold,     kSaveObject,      kOnboardingManager,  kPickaxe};
    return all;
}
}  // namespace tags

// The engine's default layer table already holds these; scenes may not rename them.
namespace layers {
inline const std::string kCollectable = "Collectable";    // harvestable nodes, the only layer tools hit
inline const std::string kEnemy = "Enemy";                // enemy colliders
inline const std::string kArrowPhysics = "ArrowPhysics";  // colliders arrows stick into
}  // namespace layers

}  // namespace game
