#include "game/defence/Tower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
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
    enemyLayer_ = world().layers.NameToLayer(layers::kEnemy);
    StartRoutine(LetArcherMove());
    if (!pool) pool = ObjectPooler::GetInstance();
}

eng::Routine Tower::LetArcherMove() {
    co_await eng::WaitSeconds{kRootMotionDelay};
    if (eng::Animator* a = animator.get()) a->applyRootMotion = true;
}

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

// Once a step, as trigger reports came: what left the range (or died, or was
// destroyed: the query sees live colliders only) leaves the queue, keeping the
// order of the rest; what is new joins at the back, in the order found.
void Tower::FixedUpdate() {
    inRange_.clear();
    if (enemyLayer_ >= 0 && range > 0) {
        const eng::Vec3 s = transform().lossyScale();
        const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        for (eng::Collider* c : eng::Physics::Of(world()).OverlapSphere(
                 transform().TransformPoint(rangeCenter), range * scale, eng::LayerMask{1} << enemyLayer_))
            inRange_.push_back(&c->gameObject());
    }
    // Sorted copies to look objects up in: a wave ten times larger must not cost
    // a hundred times more.
    found_ = inRange_;
    std::sort(found_.begin(), found_.end());
    std::erase_if(targets, [&](const eng::Ref<eng::GameObject>& t) {
        return !std::binary_search(found_.begin(), found_.end(), t.get());
    });
    listed_.clear();
    for (const eng::Ref<eng::GameObject>& t : targets)
        listed_.push_back(t.get());
    std::sort(listed_.begin(), listed_.end());
    for (eng::GameObject* o : inRange_) {
        // An object with two colliders in range is listed once.
        auto at = std::lower_bound(listed_.begin(), listed_.end(), o);
        if (at != listed_.end() && *at == o) continue;
        listed_.insert(at, o);
        targets.emplace_back(o);
    }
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
    ENG_FIELDS(c, firePoint, archer, animator, range, rangeCenter, targets, pool);
    ENG_METHODS(c, SpawnArrow);
    c.Check([](const Tower& t, eng::LoadCheck& check) {
        CheckParameter(check, t.animator.get(), kStatus, eng::AnimatorParameterType::Int);
        // No range, no target: a tower that never shoots, with nothing to say why.
        if (!(t.range > 0)) check.Fail("range", "a tower needs a range above 0");
    });
}

}  // namespace game
