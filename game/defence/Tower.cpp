#include "game/defence/Tower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/PoolIndex.h"
#include "game/core/SceneNames.h"
#include "game/core/Singleton.h"
#include "game/defence/Ammo.h"
#include "game/defence/EnemySpawner.h"
#include "game/resources/ObjectPooler.h"

namespace game {

namespace {
// The flag lives as long as one game, as the singletons do: a second world in
// the same process (a test, a restart of the app) must call its first wave too.
const bool kFirstTowerResets = (detail::RegisterSingletonReset([] { Tower::firstTower = true; }), true);
}  // namespace

void Tower::OnEnable() {
    if (firstTower) {
        firstTower = false;
        if (eng::GameObject* area = FindTagged(*this, tags::kEnemyArea))
            if (EnemySpawner* spawner = area->GetComponent<EnemySpawner>()) {
                spawner->CurrentMaxCooldown = 0;
                spawner->SetCurrentCooldown(0);
            }
    }
    StartRoutine(LetArcherMove());
    if (!pool) pool = ObjectPooler::GetInstance();
}

eng::Routine Tower::LetArcherMove() {
    co_await eng::WaitSeconds{kRootMotionDelay};
    if (eng::Animator* a = animator.get()) a->applyRootMotion = true;
}

int Tower::EnemyLayer() const { return world().layers.NameToLayer(layers::kEnemy); }

// A dead enemy is hidden before it is destroyed: no arrow is wasted on it.
bool Tower::HasLiveTarget() const {
    return !targets.empty() && targets.front() && !targets.front()->isDestroyed() &&
           targets.front()->activeInHierarchy();
}

void Tower::Update() {
    if (HasLiveTarget())
        if (eng::GameObject* a = archer.get()) {
            eng::Vec3 to = targets.front()->transform.position() - transform().position();
            to.y = 0;
            // Straight above or below the tower there is no horizontal heading to take.
            if (to.x * to.x + to.z * to.z > 1e-8f) a->transform.SetRotation(eng::Quat::LookRotation(to));
        }
    if (eng::Animator* anim = animator.get()) anim->SetInteger(kStatus, targets.empty() ? 0 : 1);
}

void Tower::OnTriggerEnter(eng::Collider& other) {
    if (other.gameObject().layer == EnemyLayer()) targets.emplace_back(&other.gameObject());
}

// A dead enemy is deactivated where it stands and never leaves the volume: the
// stay reports of whatever is still inside drop it, one entry a report.
void Tower::OnTriggerStay(eng::Collider&) {
    if (targets.empty()) return;
    const eng::GameObject* first = targets.front().get();
    if (!first || first->isDestroyed() || !first->activeInHierarchy()) targets.erase(targets.begin());
}

void Tower::OnTriggerExit(eng::Collider& other) {
    if (other.gameObject().layer != EnemyLayer()) return;
    auto it = std::find_if(targets.begin(), targets.end(),
                           [&](const eng::Ref<eng::GameObject>& t) { return t.get() == &other.gameObject(); });
    if (it != targets.end()) targets.erase(it);
}

void Tower::SpawnArrow() {
    if (!HasLiveTarget()) return;
    if (!pool) pool = ObjectPooler::GetInstance();
    ObjectPooler* p = pool.get();
    eng::GameObject* from = firePoint ? firePoint.get() : &gameObject();
    if (!p) return;
    eng::GameObject* arrow =
        p->SpawnFromPool(pool_index::kArrow, from->transform.position(), from->transform.rotation(), *this);
    if (!arrow) return;
    if (Ammo* ammo = arrow->GetComponent<Ammo>()) ammo->SetTarget(targets.front().get());
}

void Tower::Describe(eng::ClassBuilder<Tower>& c) {
    ENG_FIELDS(c, firePoint, archer, animator, targets, pool);
    ENG_METHODS(c, SpawnArrow);
    c.Check([](const Tower& t, eng::LoadCheck& check) {
        CheckParameter(check, t.animator.get(), kStatus, eng::AnimatorParameterType::Int);
    });
}

}  // namespace game
