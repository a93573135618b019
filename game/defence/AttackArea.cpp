/*
 * Gives out attack points by the first free entry in the list and turns the first enemy's arrival
 * into a lost level. Both are one-way here: nothing in this code clears isTaken or isEnemyInside.
 */
#include "game/defence/AttackArea.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/SceneNames.h"
#include "game/defence/AttackPoint.h"
#include "game/flow/GameManager.h"

namespace game {

eng::Transform* AttackArea::GetNextPoint() {
    // Empty references are passed over, so a gap in the list does not end the search.
    for (const eng::Ref<AttackPoint>& ref : attackPoints)
        if (AttackPoint* p = ref.get(); p && !p->isTaken) {
            p->isTaken = true;
            return &p->transform();
        }
    return nullptr;
}

void AttackArea::OnTriggerEnter(eng::Collider& other) {
    if (isEnemyInside || !other.gameObject().CompareTag(tags::kEnemy)) return;
    // Raised before the routine starts, so a second enemy cannot start another countdown.
    isEnemyInside = true;
    StartRoutine(Fail());
}

eng::Routine AttackArea::Fail() {
    co_await eng::WaitRealSeconds{kFailRealSeconds};
    eng::Log::Info("FAILED!");
    if (GameManager* gm = GameManager::GetInstance()) gm->EndLevel(false);
}

void AttackArea::Describe(eng::ClassBuilder<AttackArea>& c) { ENG_FIELDS(c, attackPoints, isEnemyInside); }

}  // namespace game
