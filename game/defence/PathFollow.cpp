/*
 * Carries an enemy along the path by distance, takes its damage and ends it once. Update poses
 * mainBody until the village entrance takes the enemy off the path; a short tween then brings it
 * to an attack point, where the attack animation starts. Damage leads to the virtual Die, which a
 * kind may delay: dying_ marks the start of a death and isDead the base death itself, which also
 * removes the enemy from the spawner's list.
 */
#include "game/defence/PathFollow.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "game/core/GameMath.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/SceneNames.h"
#include "game/defence/EnemySpawner.h"
#include "game/defence/IAttackArea.h"
#include "game/effects/CutoffEffect.h"

namespace game {

namespace {
// Quat::Euler(0, yaw, 0)'s two fixed factors, made once: the same arithmetic,
// so the same bits, without two sines and two cosines per enemy and frame.
const eng::Quat kNoPitch = eng::Quat::AngleAxis(0, eng::Vec3::Right());
const eng::Quat kNoRoll = eng::Quat::AngleAxis(0, eng::Vec3::Forward());
}  // namespace

void PathFollow::Awake() {
    // References that are already set are kept; the lookups only fill gaps.
    if (!enemyRoute) FindRoute();
    if (!hitCollider) hitCollider = gameObject().GetComponent<eng::Collider>();
    if (!cutoff)
        if (eng::Transform* parent = transform().parent())
            cutoff = parent->gameObject().GetComponentInChildren<CutoffEffect>();
}

void PathFollow::FindRoute() {
    if (eng::GameObject* route = FindTagged(*this, tags::kEnemyRoute)) enemyRoute = route->GetComponent<eng::Path>();
}

void PathFollow::OnEnable() {
    // Taken again at each enabling, replacing whatever the field held. Without a parent it is
    // null, which each use checks for.
    eng::Transform* parent = transform().parent();
    animator = parent ? parent->gameObject().GetComponent<eng::Animator>() : nullptr;
    if (eng::Animator* a = animator.get()) a->SetTrigger(runTrigger);
}

void PathFollow::Update() {
    if (!onPath) return;
    // Tries again each frame while no path is known; until one is found the enemy does not
    // advance.
    if (!enemyRoute) FindRoute();
    const eng::Path* route = enemyRoute.get();
    if (!route) return;
    distanceTravelled += speed * time().deltaTime;
    // Past the end the position is no longer written, so the body stays at its last point while
    // the distance keeps growing.
    if (distanceTravelled <= route->Length()) {
        SetPosition();
    } else if (!pastEnd_) {
        // A bool once raised stays raised, so one write stands for every frame's.
        pastEnd_ = true;
        if (eng::Animator* a = animator.get()) a->SetBool(pathEndFlag, true);
    }
    if (eng::GameObject* body = mainBody.get()) {
        // Only the yaw is kept, so a sloping path turns the body without tilting it. This goes on
        // past the end until the enemy leaves the path.
        const float yaw = route->RotationAt(distanceTravelled).EulerAngles().y;
        body->transform.SetRotation(eng::Quat::AngleAxis(yaw, eng::Vec3::Up()) * kNoPitch * kNoRoll);
    }
}

void PathFollow::SetPosition() {
    eng::GameObject* body = mainBody.get();
    const eng::Path* route = enemyRoute.get();
    if (!body || !route) return;
    body->transform.SetPosition(route->PointAt(distanceTravelled) + eng::Vec3{0, bodyHeight, 0});
}

void PathFollow::ChangeAnimation() {
    if (eng::Animator* a = animator.get()) a->SetBool(attackFlag, true);
}

void PathFollow::Damage(int amount) {
    if (isDead) return;
    // Health may go below zero: 3 less 5 is -2, which the test below still takes as lethal. A
    // plain subtraction could overflow on a huge amount.
    health = SaturatingSubtract(health, amount);
    if (eng::GameObject* body = mainBody.get())
        eng::Tween::ShakeScale(body->transform, 0.15f, {0.15f, 0.15f, 0.15f}, 5, 90, true);
    // One death per enemy: later lethal hits must not start it again.
    if (health <= 0 && !dying_) {
        // Set before the call, because an override of Die may return long before the base death
        // sets isDead.
        dying_ = true;
        Die();
    }
}

void PathFollow::Die() {
    // Repeated here for a Die that was not reached through Damage.
    dying_ = true;
    for (const eng::Ref<eng::GameObject>& ammo : ammosThrown)
        if (eng::GameObject* a = ammo.get()) a->SetActive(false);
    // From here on Damage, the entrance trigger and the end of the walk to an attack point do
    // nothing for this enemy.
    isDead = true;
    if (eng::Rigidbody* body = rb.get())
        body->AddForce(-transform().right() * static_cast<float>(world().random.Range(300, 499)),
                       eng::ForceMode::Impulse);
    // The spawner's list holds the enemies' root objects, so the root is handed over, not this
    // child.
    eng::GameObject& root = transform().root().gameObject();
    if (eng::GameObject* area = FindTagged(*this, tags::kEnemyArea))
        if (EnemySpawner* spawner = area->GetComponent<EnemySpawner>()) spawner->RemoveFromEnemies(root);
    // With no emoji authored the death simply shows none.
    if (!goEmojis.empty()) {
        // Three entries give an index from 0 to 2. An empty list would make the upper bound -1,
        // hence the test above.
        const int pick = world().random.Range(0, static_cast<int>(goEmojis.size()) - 1);
        if (eng::GameObject* emoji = goEmojis[static_cast<size_t>(pick)].get()) emoji->SetActive(true);
    }
    if (CutoffEffect* effect = cutoff.get()) effect->ProcessCutoff();
    // Only this object goes inactive, not the root. The animator sits on the parent, so it needs
    // its own switch below when the pose is to freeze.
    gameObject().SetActive(false);
    if (freezeOnDeath)
        if (eng::Animator* a = animator.get()) a->SetEnabled(false);
}

void PathFollow::OnTriggerEnter(eng::Collider& other) {
    if (!onPath || isDead || !other.gameObject().CompareTag(tags::kVillageEntrance)) return;
    // Cleared before the walk starts: otherwise Update would keep writing the path position
    // against the tween. It also makes the entrance count only once.
    onPath = false;
    WalkToAttackPoint(other.gameObject());
}

// With every attack point taken (or no attack area on the entrance) the enemy
// stays where it met the entrance and attacks there; the defeat is the entrance's
// own business and does not depend on it.
void PathFollow::WalkToAttackPoint(eng::GameObject& entrance) {
    IAttackArea* area = entrance.GetComponent<IAttackArea>();
    // Asking already takes the point, so it is done once per enemy.
    eng::Transform* point = area ? area->GetNextPoint() : nullptr;
    eng::GameObject* body = mainBody.get();
    if (!point || !body) {
        ChangeAnimation();
        return;
    }
    const eng::Vec3 at = point->position();
    // The body keeps its own height: for a point at (10, 0, 5) and a body at height 9.1 the goal
    // is (10, 9.1, 5).
    const eng::Vec3 goal{at.x, body->transform.position().y, at.z};
    eng::Ref<PathFollow> self(this);
    // The walk takes 0.3 to 0.5 s whatever the distance. An enemy killed on the way must not start
    // attacking, so its state is looked at again on arrival.
    eng::Tween::Move(body->transform, goal, world().random.Range(0.3f, 0.5f)).LinkTo(*this).OnComplete([self] {
        if (PathFollow* p = self.get(); p && !p->isDead) p->ChangeAnimation();
    });
}

void PathFollow::Describe(eng::ClassBuilder<PathFollow>& c) {
    ENG_FIELDS(c, health, speed, distanceTravelled, mainBody, animator, rb, cutoff, ammosThrown, goEmojis, isDead,
               onPath, enemyRoute, hitCollider, runTrigger, attackFlag, pathEndFlag, bodyHeight, freezeOnDeath);
    ENG_METHODS(c, Damage, Die);
    c.Check([](const PathFollow& p, eng::LoadCheck& check) {
        const eng::Animator* a = ParentAnimator(check.object());
        CheckParameter(check, a, p.runTrigger, eng::AnimatorParameterType::Trigger, "runTrigger");
        CheckParameter(check, a, p.attackFlag, eng::AnimatorParameterType::Bool, "attackFlag");
        CheckParameter(check, a, p.pathEndFlag, eng::AnimatorParameterType::Bool, "pathEndFlag");
    });
}

// Repeats OnEnable's lookup on the object being loaded, since the animator field may not be filled
// until the enemy is enabled.
const eng::Animator* PathFollow::ParentAnimator(const eng::GameObject& go) {
    const eng::Transform* parent = go.transform.parent();
    return parent ? parent->gameObject().GetComponent<eng::Animator>() : nullptr;
}

}  // namespace game
