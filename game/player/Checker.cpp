#include "game/player/Checker.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/NameChecks.h"
#include "game/core/SceneNames.h"
#include "game/player/Joystick.h"

namespace game {

void Checker::Awake() { collectableLayer_ = world().layers.NameToLayer(layers::kCollectable); }

void Checker::OnEnable() {
    // -1 equals neither 0 nor 1, so the first write after enabling goes through whatever the
    // animator held.
    choppingWritten_ = -1;
    weightWritten_ = -1;
}

void Checker::WriteChopping(bool chopping) {
    eng::Animator* a = animator.get();
    if (!a || choppingWritten_ == static_cast<int>(chopping)) return;
    a->SetBool(kChopping, chopping);
    choppingWritten_ = chopping;
}

void Checker::WriteWeight(bool full) {
    eng::Animator* a = animator.get();
    if (!a || weightWritten_ == static_cast<int>(full)) return;
    a->SetLayerWeight(kChopLayer, full ? 1.0f : 0.0f);
    weightWritten_ = full;
}

void Checker::ShowTools(bool showAxe, bool showPickaxe) {
    if (Weapon* w = axe.get())
        if (eng::GameObject* m = w->main.get()) m->SetActive(showAxe);
    if (Weapon* w = pickaxe.get())
        if (eng::GameObject* m = w->main.get()) m->SetActive(showPickaxe);
}

Weapon* Checker::ToolForResource() const {
    const IResource* r = resource.get();
    if (!r) return nullptr;
    return r->GetResourceType() == ResourceType::Wood ? axe.get() : pickaxe.get();
}

void Checker::OnTriggerEnter(eng::Collider& other) {
    eng::GameObject& node = other.gameObject();
    if (node.layer != collectableLayer_) return;
    IResource* r = node.GetComponent<IResource>();
    resource = r ? eng::Ref<IResource>(r, dynamic_cast<eng::Object*>(r)) : eng::Ref<IResource>();
    resourceNode_ = &node;
}

void Checker::OnTriggerStay(eng::Collider& other) {
    // A node anywhere in the volume means chopping, whatever else stands in it and
    // in whichever order the step reports them: the forest's own zone volumes and
    // the character's controller overlap the reach volume wherever a tree does.
    const double step = time().fixedTimeExact;
    if (step != stayStep_) {
        stayStep_ = step;
        nodeInStep_ = false;
    }
    eng::GameObject& go = other.gameObject();
    if (go.layer == collectableLayer_) {
        // Faced: the node whose tool is shown if it is in reach, else any that is.
        if (!nodeInStep_ || &go == resourceNode_.get()) facing_ = &go;
        nodeInStep_ = true;
    }
    canAttack = nodeInStep_;
    if (canAttack)
        if (const IResource* r = resource.get()) {
            const bool wood = r->GetResourceType() == ResourceType::Wood;
            ShowTools(wood, !wood);
        }
    WriteChopping(canAttack);
    WriteWeight(canAttack);
}

void Checker::Update() {
    // Released beside a node, the character turns to face it: the swing lands in
    // front, so a node reached from the side, or left beside it by a slide along
    // its trunk, is hit too. While steering it faces where the player steers.
    if (!canAttack || Joystick::IsMoving()) return;
    eng::GameObject* node = facing_.get();
    if (!node) return;
    eng::Transform& me = transform();
    eng::Vec3 to = node->transform.position() - me.position();
    to.y = 0;
    if (to.SqrLength() < 1e-6f) return;
    me.SetRotation(eng::Quat::RotateTowards(me.rotation(), eng::Quat::LookRotation(to), kTurnSpeed * time().deltaTime));
}

void Checker::OnTriggerExit(eng::Collider& other) {
    if (other.gameObject().layer != collectableLayer_) return;
    // Cleared as soon as one collectable leaves; if another is still inside, its next Stay report
    // sets the flag again.
    canAttack = false;
    WriteChopping(false);
    ShowTools(false, false);
}

void Checker::EnableAttack() {
    if (Weapon* w = ToolForResource()) w->OpenWindow();
}

void Checker::DisableAttack() {
    if (Weapon* w = ToolForResource()) w->CloseWindow();
}

void Checker::SetTrail(bool on) {
    if (!canAttack) return;
    // The shown tool's trail: the hidden tool's object is inactive, so it is skipped.
    if (auto* trail = gameObject().GetComponentInChildren<eng::TrailRenderer>()) trail->SetEnabled(on);
}

void Checker::EnableTrail() { SetTrail(true); }

void Checker::DisableTrail() { SetTrail(false); }

// Writes the value everywhere at once, past the per-node choice of tool: false ends the chop,
// hides both tools and closes both hit windows, and true does the reverse for all of them.
void Checker::StopAttack(bool value) {
    canAttack = value;
    WriteChopping(value);
    WriteWeight(value);
    ShowTools(value, value);
    if (Weapon* w = axe.get()) w->CanAttack = value;
    if (Weapon* w = pickaxe.get()) w->CanAttack = value;
}

void Checker::Describe(eng::ClassBuilder<Checker>& c) {
    ENG_FIELDS(c, axe, pickaxe, animator, canAttack, resource);
    ENG_METHODS(c, EnableAttack, DisableAttack, EnableTrail, DisableTrail, StopAttack);
    c.Check([](const Checker& checker, eng::LoadCheck& check) {
        CheckParameter(check, checker.animator.get(), kChopping, eng::AnimatorParameterType::Bool);
        CheckLayer(check, checker.animator.get(), kChopLayer);
    });
}

}  // namespace game
