#pragma once
// Tweens for game code: a handle with a fluent set of options.
//
//   Tween::Move(transform, target, 0.5f).SetEase(Ease::InOutSine).SetDelay(0.2f).OnComplete([this] { Land(); });
//   Tween::To(world, &image, [&] { return image.fill; }, [&](float v) { image.fill = v; }, 1.0f, 1.0f);
//   Tween::KillAll(piece.transform);
//
// Semantics every game rule may rely on:
// - A tween's clock starts in the frame it is made; it first moves in that frame's
//   tween phase if made before it, otherwise in the next frame. It counts game time
//   (standing still at time scale 0) unless SetRealTime is called.
// - The start value is read when the tween starts playing, after its delay, so
//   "from the current value" means the value at that moment. Relative end values
//   are added to that start value.
// - Options are meant to be set right after creation, before the first update.
// - The easing is kDefaultEase (out-quad) unless set; shakes and punches run on
//   linear time.
// - Loops count legs: 1 plays once, 2 with Yoyo goes there and back, -1 never ends.
// - A getter or setter of up to 16 bytes (a lambda capturing two pointers) is kept
//   in the pool; a larger one (a std::function, say) costs an allocation.
// - When the tween ends, its final value is written exactly (the end value, or the
//   start value after an even number of yoyo legs), then OnUpdate, then OnComplete.
//   Kill ends it where it stands without its completion. Complete jumps to the final
//   value and runs the completion (an endless tween jumps to its end value).
// - A tween of a destroyed target (or of a destroyed LinkTo owner) ends silently
//   from the moment the target is marked for destruction: no value written, no
//   callback.
// - Callbacks may start, kill and complete any tweens, including their own and those
//   of the same target. Tweens started during the update begin in the next frame.
// - Shakes and punches act on local values and end exactly at the value they
//   started from.

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenSystem.h"

namespace eng {

class GameObject;
class Object;
class Transform;
class World;

class Tween {
public:
    Tween() = default;

    // Transforms. A transform tween belongs to the transform (KillAll(transform))
    // and dies with its scene object.
    static Tween Move(Transform& t, Vec3 to, float duration);
    static Tween LocalMove(Transform& t, Vec3 to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);  // world height; x and z stay free
    static Tween LocalMoveY(Transform& t, float to, float duration);
    // To Euler angles in degrees, the short way round.
    static Tween Rotate(Transform& t, Vec3 eulerTo, float duration);
    static Tween LocalRotate(Transform& t, Vec3 eulerTo, float duration);
    // By an amount in degrees added to the start rotation about the world axes (the
    // whole amount is turned: 180 about y is a half turn, 360 a full one).
    static Tween RotateBy(Transform& t, Vec3 eulerAmount, float duration);
    static Tween Scale(Transform& t, Vec3 to, float duration);  // local scale
    static Tween Scale(Transform& t, float uniformTo, float duration);
    // Shakes: `vibrato` shakes per second, each up to `strength` on each axis, each
    // heading away from the last with up to `randomness` degrees of deviation; with
    // `fadeOut` they shrink towards the end.
    static Tween ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                               bool snapping = false, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                               bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                            bool fadeOut = true);
    // Out to scale + punch and back, swinging `vibrato` times a second, each swing
    // smaller; `elasticity` (0 to 1) is how far the back swings go past the start.
    static Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

    // Any value through a getter and a setter: T is float, int, Vec2, Vec3 or Color.
    // `target` (may be null) bounds the tween's lifetime and is what KillAll and
    // CompleteAll find it by. An int tween writes every integer it passes, in order
    // (up to 4096 in one frame; a frame that passes more writes only where it lands).
    template <class T, class Get, class Set>
    static Tween To(World& world, const Object* target, Get&& get, Set&& set, T to, float duration) {
        return Value<T>(world, target, TweenTargetKind::Unknown, std::forward<Get>(get), std::forward<Set>(set), to,
                        duration);
    }
    // The same for a target whose class is known here (a scene object or a
    // component), chosen over the one above for such pointers.
    template <class T, class Target, class Get, class Set>
    requires std::is_base_of_v<Object, Target>
    static Tween To(World& world, const Target* target, Get&& get, Set&& set, T to, float duration) {
        constexpr TweenTargetKind kind = std::is_base_of_v<Component, Target>    ? TweenTargetKind::Component
                                         : std::is_base_of_v<GameObject, Target> ? TweenTargetKind::GameObject
                                                                                 : TweenTargetKind::Unknown;
        return Value<T>(world, target, kind, std::forward<Get>(get), std::forward<Set>(set), to, duration);
    }
    template <class T, class Get, class Set>
    static Tween To(Component& target, Get&& get, Set&& set, T to, float duration) {
        return To<T>(target.world(), &target, std::forward<Get>(get), std::forward<Set>(set), to, duration);
    }
    // The world's time scale.
    static Tween TimeScaleTo(World& world, float to, float duration);

    // By target. Each returns how many tweens it ended. A scene object's calls also
    // reach the tweens of its transform.
    static int KillAll(const Object& target);
    static int KillAll(const GameObject& target);
    static int KillAll(const Transform& target);
    static int CompleteAll(const Object& target);
    static int CompleteAll(const GameObject& target);
    static int CompleteAll(const Transform& target);

    // Options.
    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int legs, LoopType type = LoopType::Restart);
    Tween& SetRelative(bool relative = true);
    Tween& SetRealTime(bool realTime = true);
    Tween& OnComplete(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    // Also ends the tween, silently, when `owner` is destroyed: for a callback into
    // a component other than the target.
    Tween& LinkTo(const Object& owner);

    // Control. On an ended or empty handle these do nothing.
    void Kill();
    void Complete();
    // True from creation (its delay included) until it ends.
    bool IsPlaying() const;
    explicit operator bool() const { return IsPlaying(); }

private:
    static Tween Create(World& world, TweenKind kind, Transform* transform, const Object* target, const TweenValue& to,
                        float duration, TweenTargetKind targetKind = TweenTargetKind::Unknown);
    template <class T, class Get, class Set>
    static Tween Value(World& world, const Object* target, TweenTargetKind kind, Get&& get, Set&& set, T to,
                       float duration);
    static Tween Create(Transform& t, TweenKind kind, const TweenValue& to, float duration);
    TweenSystem* Live() const {
        return system_ && TweenSystem::IsLive(system_, serial_) && system_->IsAlive(index_, generation_) ? system_
                                                                                                         : nullptr;
    }

    TweenSystem* system_ = nullptr;
    uint32_t serial_ = 0;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

template <class T, class Get, class Set>
Tween Tween::Value(World& world, const Object* target, TweenTargetKind kind, Get&& get, Set&& set, T to,
                   float duration) {
    TweenValue end{};
    TweenTraits<T>::Write(end, to);
    Tween tw = Create(world, TweenTraits<T>::kKind, nullptr, target, end, duration, kind);
    tw.system_->BindValue<T>(tw.index_, std::forward<Get>(get), std::forward<Set>(set));
    return tw;
}

}  // namespace eng
