/*
 * Starts tweens as slots in a world's TweenSystem and returns small handles to them. The transform
 * factories pack their end value and funnel into Create; shakes and punches then write their
 * motion settings for the same slot. Option setters and controls first resolve the handle through
 * Live() and do nothing when that gives null. The by-target calls need no handle: they go through
 * the live systems and match targets by address.
 */
#include "engine/tween/Tween.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {

TweenValue Value3(Vec3 v) {
    TweenValue t{};
    t.f[0] = v.x;
    t.f[1] = v.y;
    t.f[2] = v.z;
    return t;
}
// A single number travels in f[0] whatever axis it is for: MoveY to 5 gives f[0] = 5 and leaves
// the rest zero, and the tween's kind tells that it means y.
TweenValue Value1(float f) {
    TweenValue t{};
    t.f[0] = f;
    return t;
}

}  // namespace

Tween Tween::Create(World& world, TweenKind kind, Transform* transform, const Object* target, const TweenValue& to,
                    float duration, TweenTargetKind targetKind) {
    TweenSystem& sys = TweenSystem::Of(world);
    Tween tw;
    tw.system_ = &sys;
    tw.serial_ = sys.serial();
    tw.index_ = sys.Create(kind, transform, target, to, duration, targetKind);
    // Read only now, since sys.Create picks the slot. Kill and Complete pass the generation along
    // with the index, so the handle stands for this use of the slot, not for the slot itself.
    tw.generation_ = sys.SlotAt(tw.index_).generation;
    return tw;
}

Tween Tween::Create(Transform& t, TweenKind kind, const TweenValue& to, float duration) {
    // The world comes from the transform's own object, so callers need not pass it. The separate
    // Object target stays null, as the transform itself is what is animated.
    return Create(t.gameObject().world(), kind, &t, nullptr, to, duration);
}

Tween Tween::Move(Transform& t, Vec3 to, float duration) { return Create(t, TweenKind::Move, Value3(to), duration); }
Tween Tween::LocalMove(Transform& t, Vec3 to, float duration) {
    return Create(t, TweenKind::LocalMove, Value3(to), duration);
}
Tween Tween::MoveY(Transform& t, float to, float duration) { return Create(t, TweenKind::MoveY, Value1(to), duration); }
Tween Tween::LocalMoveY(Transform& t, float to, float duration) {
    return Create(t, TweenKind::LocalMoveY, Value1(to), duration);
}
Tween Tween::Rotate(Transform& t, Vec3 eulerTo, float duration) {
    return Create(t, TweenKind::Rotate, Value3(eulerTo), duration);
}
Tween Tween::LocalRotate(Transform& t, Vec3 eulerTo, float duration) {
    return Create(t, TweenKind::LocalRotate, Value3(eulerTo), duration);
}
Tween Tween::RotateBy(Transform& t, Vec3 eulerAmount, float duration) {
    // The amount goes in as the end value and the relative flag changes its meaning: {0, 90, 0} is
    // a further 90 about y, not a turn to 90. SetRelative returns a reference to the temporary,
    // which is copied into the result before the temporary dies.
    return Create(t, TweenKind::Rotate, Value3(eulerAmount), duration).SetRelative();
}
Tween Tween::Scale(Transform& t, Vec3 to, float duration) { return Create(t, TweenKind::Scale, Value3(to), duration); }
Tween Tween::Scale(Transform& t, float uniformTo, float duration) {
    return Scale(t, Vec3{uniformTo, uniformTo, uniformTo}, duration);
}

namespace {

// Callers pass the system and index because a free function cannot reach the handle's private
// fields. Both come straight from Create, so there is no Live() check here.
Tween& SetMotion(Tween& tw, TweenSystem& sys, uint32_t index, Vec3 strength, int vibrato, float randomness,
                 float elasticity, bool snapping, bool fadeOut) {
    tween_detail::Extra::Motion& m = sys.MotionAt(index);
    m.strength = strength;
    m.vibrato = vibrato;
    m.randomness = randomness;
    m.elasticity = elasticity;
    m.snapping = snapping;
    m.fadeOut = fadeOut;
    return tw;
}

}  // namespace

Tween Tween::ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool snapping,
                           bool fadeOut) {
    // The end value is left zero; the motion is described by the settings written next.
    Tween tw = Create(t, TweenKind::ShakePosition, {}, duration);
    SetMotion(tw, *tw.system_, tw.index_, strength, vibrato, randomness, 0, snapping, fadeOut);
    return tw;
}
Tween Tween::ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    Tween tw = Create(t, TweenKind::ShakeRotation, {}, duration);
    SetMotion(tw, *tw.system_, tw.index_, strength, vibrato, randomness, 0, false, fadeOut);
    return tw;
}
Tween Tween::ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    Tween tw = Create(t, TweenKind::ShakeScale, {}, duration);
    SetMotion(tw, *tw.system_, tw.index_, strength, vibrato, randomness, 0, false, fadeOut);
    return tw;
}
Tween Tween::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    Tween tw = Create(t, TweenKind::PunchScale, {}, duration);
    // The punch vector takes the strength field. Randomness is 0 and fadeOut is fixed to true,
    // while elasticity, which the shakes leave at 0, is the caller's.
    SetMotion(tw, *tw.system_, tw.index_, punch, vibrato, 0, elasticity, false, true);
    return tw;
}

Tween Tween::TimeScaleTo(World& world, float to, float duration) {
    // Both functions hold this plain pointer, so the world must exist whenever the tween reads or
    // writes its time scale.
    World* w = &world;
    return To(
        world, nullptr, [w] { return w->time.timeScale; }, [w](float v) { w->time.timeScale = v; }, to, duration);
}

// ---------------------------------------------------------------- by target

int Tween::KillAll(const Object& target) {
    // The target is not asked for its world; each live system is searched and the counts are added
    // up.
    int n = 0;
    for (TweenSystem* s : TweenSystem::LiveSystems())
        n += s->KillAll(static_cast<const void*>(&target));
    return n;
}
int Tween::KillAll(const Transform& target) {
    int n = 0;
    for (TweenSystem* s : TweenSystem::LiveSystems())
        n += s->KillAll(static_cast<const void*>(&target));
    return n;
}
int Tween::KillAll(const GameObject& target) {
    // Tweens may be keyed by the object or by its transform, two different addresses, so both are
    // searched. The cast picks the Object overload; without it this function would call itself
    // forever.
    return KillAll(static_cast<const Object&>(target)) + KillAll(target.transform);
}
int Tween::CompleteAll(const GameObject& target) {
    return CompleteAll(static_cast<const Object&>(target)) + CompleteAll(target.transform);
}
int Tween::CompleteAll(const Object& target) {
    int n = 0;
    // A completion may make or end a world; walk a copy.
    std::vector<TweenSystem*> systems = TweenSystem::LiveSystems();
    for (TweenSystem* s : systems)
        if (TweenSystem::IsLive(s, s->serial())) n += s->CompleteAll(static_cast<const void*>(&target));
    return n;
}
int Tween::CompleteAll(const Transform& target) {
    int n = 0;
    std::vector<TweenSystem*> systems = TweenSystem::LiveSystems();
    for (TweenSystem* s : systems)
        if (TweenSystem::IsLive(s, s->serial())) n += s->CompleteAll(static_cast<const void*>(&target));
    return n;
}

// ---------------------------------------------------------------- options

Tween& Tween::SetEase(Ease ease) {
    // A handle that no longer resolves skips the write but still returns itself, so a chain of
    // options can go on.
    if (TweenSystem* s = Live()) s->SlotAt(index_).ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    if (TweenSystem* s = Live()) s->SetDelay(index_, seconds);
    return *this;
}
Tween& Tween::SetLoops(int legs, LoopType type) {
    if (TweenSystem* s = Live()) s->SetLoops(index_, legs, type);
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (TweenSystem* s = Live()) {
        tween_detail::Slot& slot = s->SlotAt(index_);
        // Changes just the relative bit; the slot's other flags keep their values.
        slot.flags = relative ? (slot.flags | tween_detail::kRelative) : (slot.flags & ~tween_detail::kRelative);
    }
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (TweenSystem* s = Live()) s->SetRealTime(index_, realTime);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    // Assignment replaces an earlier callback instead of adding to it. If the handle does not
    // resolve, the function is dropped uncalled.
    if (TweenSystem* s = Live()) s->ExtraAt(index_).onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenSystem* s = Live()) s->SetOnUpdate(index_, std::move(fn));
    return *this;
}
Tween& Tween::LinkTo(const Object& owner) {
    // The address is taken from an Object reference, the same form the Object overloads of KillAll
    // and CompleteAll search with.
    if (TweenSystem* s = Live()) s->Link(index_, 1, static_cast<const void*>(&owner));
    return *this;
}

void Tween::Kill() {
    if (TweenSystem* s = Live()) s->Kill(index_, generation_);
}
void Tween::Complete() {
    if (TweenSystem* s = Live()) s->Complete(index_, generation_);
}
// Asks only whether the handle still resolves; delay and progress are not looked at here.
bool Tween::IsPlaying() const { return Live() != nullptr; }

}  // namespace eng
