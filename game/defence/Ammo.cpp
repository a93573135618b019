#include "game/defence/Ammo.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/SceneNames.h"
#include "game/defence/PathFollow.h"

namespace game {

void Ammo::Awake() {
    enemyLayer = world().layers.NameToLayer(layers::kEnemy);
    arrowPhysicsLayer = world().layers.NameToLayer(layers::kArrowPhysics);
    // Arrows are triggers: two of them overlapping would make a pair that nothing
    // handles (one never sticks into another), and every tower's arrows end at the
    // same oldest enemy, where such pairs would grow with the square of the arrows.
    const int own = gameObject().layer;
    if (own >= 0 && own == world().layers.NameToLayer(kArrowLayer)) {
        eng::Physics& physics = eng::Physics::Of(world());
        if (!physics.GetIgnoreLayerCollision(own, own)) physics.IgnoreLayerCollision(own, own);
    }
    if (!coll) coll = gameObject().GetComponent<eng::Collider>();
    if (!rb) rb = gameObject().GetComponent<eng::Rigidbody>();
}

void Ammo::OnEnable() { StartRoutine(ReleaseLater()); }

eng::Routine Ammo::ReleaseLater() {
    co_await eng::WaitSeconds{kLifeSeconds};
    Release();
}

void Ammo::SetTarget(eng::GameObject* _target) {
    target = _target;
    canFollow = true;
}

void Ammo::Reset() {
    hitPoint = nullptr;
    target = nullptr;
    hit = false;
    canFollow = false;
    if (eng::Collider* c = coll.get()) c->SetEnabled(true);
    if (eng::Rigidbody* body = rb.get()) body->isKinematic = false;
}

// The arrow stays under the pool's object: the pool keeps its copies there so that
// no scene load takes them (it rides a body part by position, never as a child).
void Ammo::Release() {
    Reset();
    gameObject().SetActive(false);
}

// An enemy's death hides its arrows without calling Release: this puts them back
// in shape all the same.
void Ammo::OnDisable() { Reset(); }

void Ammo::Update() {
    if (hit)
        if (eng::GameObject* at = hitPoint.get()) transform().SetPosition(at->transform.position());
    if (!canFollow) return;
    eng::GameObject* goal = target.get();
    if (!goal || goal->isDestroyed()) return;
    transform().SetPosition(
        eng::Vec3::MoveTowards(transform().position(), goal->transform.position(), speed * time().deltaTime));
}

void Ammo::OnTriggerEnter(eng::Collider& other) {
    if (!canFollow) return;
    eng::GameObject& go = other.gameObject();
    // Arrows fly side by side out of the same tower: one never sticks into another.
    if (go.GetComponent<Ammo>()) return;
    if (go.layer == enemyLayer)
        if (PathFollow* enemy = go.GetComponent<PathFollow>()) {
            enemy->ammosThrown.emplace_back(&gameObject());
            enemy->Damage(kDamage);
        }
    if (go.layer == arrowPhysicsLayer) {
        if (eng::Rigidbody* body = rb.get()) body->isKinematic = true;
        target = nullptr;
        canFollow = false;
        if (eng::Collider* c = coll.get()) c->SetEnabled(false);
        hit = true;
        hitPoint = &go;
    }
}

void Ammo::Describe(eng::ClassBuilder<Ammo>& c) {
    ENG_FIELDS(c, speed, target, canFollow, hit, hitPoint, coll, rb);
    ENG_METHODS(c, Release);
}

}  // namespace game
