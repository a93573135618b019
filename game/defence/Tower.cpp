#include "game/defence/Tower.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shapes.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/PoolIndex.h"
#include "game/core/SceneNames.h"
#include "game/core/Singleton.h"
#include "game/defence/Ammo.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/PathFollow.h"
#include "game/resources/ObjectPooler.h"

namespace game {

namespace {
// The flag lives as long as one game, as the singletons do: a second world in
// the same process (a test, a restart of the app) must call its first wave too.
const bool kFirstTowerResets = (detail::RegisterSingletonReset([] { Tower::firstTower = true; }), true);
}  // namespace

void Tower::OnEnable() {
    if (firstTower || !spawner) {
        eng::GameObject* area = FindTagged(*this, tags::kEnemyArea);
        EnemySpawner* found = area ? area->GetComponent<EnemySpawner>() : nullptr;
        if (!spawner) spawner = found;
        if (firstTower) {
            firstTower = false;
            if (found) {
                found->CurrentMaxCooldown = 0;
                found->SetCurrentCooldown(0);
            }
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
    const eng::GameObject* t = target.get();
    return t && !t->isDestroyed() && t->activeInHierarchy();
}

void Tower::Update() {
    if (HasLiveTarget())
        if (eng::GameObject* a = archer.get()) {
            eng::Vec3 to = target->transform.position() - transform().position();
            to.y = 0;
            // Straight above or below the tower there is no horizontal heading to take.
            if (to.x * to.x + to.z * to.z > 1e-8f) a->transform.SetRotation(eng::Quat::LookRotation(to));
        }
    if (eng::Animator* anim = animator.get()) anim->SetInteger(kStatus, aiming_ ? 1 : 0);
}

// As a range query would see it: enabled, on an active object not being
// destroyed, on the enemy layer, its shape where its transform stands now.
bool Tower::InRange(const eng::Collider& hit, const eng::WorldShape& sphere) const {
    const eng::GameObject& go = hit.gameObject();
    return hit.isActiveAndEnabled() && !go.isDestroyed() && go.layer == enemyLayer_ &&
           eng::ShapesOverlap(sphere, hit.worldShape());
}

// Once a step: the target is kept while it lives and stays in range; otherwise
// the oldest enemy that does takes its place.
void Tower::FixedUpdate() {
    eng::WorldShape sphere;
    if (enemyLayer_ >= 0 && range > 0) {
        const eng::Vec3 s = transform().lossyScale();
        const float r = range * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        sphere.kind = eng::ShapeKind::Sphere;
        sphere.p0 = sphere.p1 = sphere.center = transform().TransformPoint(rangeCenter);
        sphere.radius = r;
        sphere.bounds = {sphere.center - eng::Vec3{r, r, r}, sphere.center + eng::Vec3{r, r, r}};
    } else {
        target = nullptr;
        aim_ = nullptr;
        aiming_ = false;
        return;
    }
    // `target` is a public field (the console, a test): a target set there is not
    // the one aimed at, and the choice is made again.
    if (const eng::Collider* held = aim_.get(); held && target.get() == &held->gameObject() && InRange(*held, sphere)) {
        aiming_ = true;
        return;
    }
    target = nullptr;
    aim_ = nullptr;
    aiming_ = false;
    EnemySpawner* s = spawner.get();
    if (!s) return;
    // Through the bounds first, in a dense list: a tower at the back of a long
    // wave passes over every enemy ahead of its range before it finds one.
    // ShapesOverlap starts with the same bounds test, so the answer is its own.
    const EnemySpawner::Candidates& c = s->TargetCandidates(enemyLayer_);
    for (size_t i = 0; i < c.hits.size(); ++i) {
        if (!c.bounds[i].Overlaps(sphere.bounds) || !eng::ShapesOverlap(sphere, c.shapes[i])) continue;
        aim_ = c.hits[i];
        target = &c.hits[i]->gameObject();
        aiming_ = true;
        return;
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
    if (Ammo* ammo = arrow->GetComponent<Ammo>()) ammo->SetTarget(target.get());
}

void Tower::Describe(eng::ClassBuilder<Tower>& c) {
    ENG_FIELDS(c, firePoint, archer, animator, range, rangeCenter, target, spawner, pool);
    ENG_METHODS(c, SpawnArrow);
    c.Check([](const Tower& t, eng::LoadCheck& check) {
        CheckParameter(check, t.animator.get(), kStatus, eng::AnimatorParameterType::Int);
        // No range, no target: a tower that never shoots, with nothing to say why.
        if (!(t.range > 0)) check.Fail("range", "a tower needs a range above 0");
    });
}

}  // namespace game
