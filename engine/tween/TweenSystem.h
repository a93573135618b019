#pragma once
// The tween pool and its once-a-frame update. Game code talks to it through the
// Tween handle (Tween.h); this header is what the handle and the benchmarks need.
//
// Storage: tweens live in fixed-size chunks that never move, so a callback may
// start tweens (and the pool may grow) while the update holds a reference to the
// tween that ran it. A tween's slot is reused only after the update that follows
// its end, so nothing freed is ever touched by a loop still running over it. What
// the update reads each frame is one cache line per tween (Slot); the rest (Extra)
// is touched when a tween starts or ends.
//
// Time: a tween's clock starts at the world time of the frame it was made in (game
// time, or real time on request) and it reads the world's clock each frame, so it
// ends in the same frame as a timed routine that waits as long from the same frame,
// and stands still exactly while the world's game clock does.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Subsystem.h"
#include "engine/tween/Ease.h"

namespace eng {

class Object;
class Transform;
class World;

enum class LoopType : uint8_t {
    Restart,  // every leg runs from the start value to the end value
    Yoyo,     // legs alternate: forward, then back along the same curve
};

enum class TweenKind : uint8_t {
    Float,
    Int,
    Vec2,
    Vec3,
    Color,
    Move,  // from here on: transform tweens
    LocalMove,
    MoveY,
    LocalMoveY,
    Rotate,
    LocalRotate,
    Scale,
    ShakePosition,  // from here on: shakes and punches
    ShakeRotation,
    ShakeScale,
    PunchScale,
};

// A value passed between a tween and its getter or setter: up to four floats, or
// an integer.
union TweenValue {
    float f[4];
    int32_t i[4];
};

template <class T>
struct TweenTraits;
template <>
struct TweenTraits<float> {
    static constexpr TweenKind kKind = TweenKind::Float;
    static void Write(TweenValue& v, float x) { v.f[0] = x; }
    static float Read(const TweenValue& v) { return v.f[0]; }
};
template <>
struct TweenTraits<int> {
    static constexpr TweenKind kKind = TweenKind::Int;
    static void Write(TweenValue& v, int x) { v.i[0] = x; }
    static int Read(const TweenValue& v) { return v.i[0]; }
};
template <>
struct TweenTraits<Vec2> {
    static constexpr TweenKind kKind = TweenKind::Vec2;
    static void Write(TweenValue& v, Vec2 x) {
        v.f[0] = x.x;
        v.f[1] = x.y;
    }
    static Vec2 Read(const TweenValue& v) { return {v.f[0], v.f[1]}; }
};
template <>
struct TweenTraits<Vec3> {
    static constexpr TweenKind kKind = TweenKind::Vec3;
    static void Write(TweenValue& v, Vec3 x) {
        v.f[0] = x.x;
        v.f[1] = x.y;
        v.f[2] = x.z;
    }
    static Vec3 Read(const TweenValue& v) { return {v.f[0], v.f[1], v.f[2]}; }
};
template <>
struct TweenTraits<Color> {
    static constexpr TweenKind kKind = TweenKind::Color;
    static void Write(TweenValue& v, Color x) {
        v.f[0] = x.r;
        v.f[1] = x.g;
        v.f[2] = x.b;
        v.f[3] = x.a;
    }
    static Color Read(const TweenValue& v) { return {v.f[0], v.f[1], v.f[2], v.f[3]}; }
};

namespace tween_detail {

constexpr uint32_t kNoLink = 0xffffffffu;
constexpr size_t kInlineBytes = 16;

using ValueCall = void (*)(void* storage, TweenValue& value);
using FloatCall = void (*)(void* storage, float value);  // float setters: the value in a register
using Destroy = void (*)(void* storage);

// Puts a callable into 16 bytes of storage (a lambda with up to two captured
// pointers fits, so making a tween allocates nothing), or on the heap when it is
// larger, and gives the function that calls it through `Run` and the one that
// destroys it (null when there is nothing to do).
template <class Run, class Call, class F>
void Place(unsigned char* storage, F&& f, Call& call, Destroy& destroy) {
    using D = std::decay_t<F>;
    if constexpr (sizeof(D) <= kInlineBytes && alignof(D) <= 8) {
        ::new (static_cast<void*>(storage)) D(std::forward<F>(f));
        call = [](void* s, typename Run::Arg v) { Run{}(*std::launder(static_cast<D*>(s)), v); };
        if constexpr (std::is_trivially_destructible_v<D>)
            destroy = nullptr;
        else
            destroy = [](void* s) { std::launder(static_cast<D*>(s))->~D(); };
    } else {
        D* p = new D(std::forward<F>(f));
        std::memcpy(storage, &p, sizeof p);
        call = [](void* s, typename Run::Arg v) {
            D* q;
            std::memcpy(&q, s, sizeof q);
            Run{}(*q, v);
        };
        destroy = [](void* s) {
            D* q;
            std::memcpy(&q, s, sizeof q);
            delete q;
        };
    }
}

template <class T>
struct SetRun {
    using Arg = TweenValue&;
    template <class D>
    void operator()(D& fn, TweenValue& v) const {
        fn(TweenTraits<T>::Read(v));
    }
};
struct SetFloatRun {
    using Arg = float;
    template <class D>
    void operator()(D& fn, float v) const {
        fn(v);
    }
};
template <class T>
struct GetRun {
    using Arg = TweenValue&;
    template <class D>
    void operator()(D& fn, TweenValue& v) const {
        TweenTraits<T>::Write(v, static_cast<T>(fn()));
    }
};

enum SlotFlag : uint8_t {
    kAlive = 1,
    kStarted = 2,
    kRealTime = 4,
    kRelative = 8,
    kHasUpdate = 16,  // Extra::onUpdate is set
    kWatch = 32,      // the transform's object, or Extra::watch: its destruction mark ends the tween
    kYoyo = 64,
    kFinishing = 128,  // writing its final value and callbacks: a Complete from there does nothing
};

// What the update reads every frame: one cache line.
//   Transform tweens: f[0..3] the start value (a quaternion for rotations),
//     f[4..7] the end value (for a relative rotation, the Euler amount).
//   Value tweens: bytes[0..15] the setter; then
//     float: f[4] start, f[5] end; Vec2: f[4..5] start, f[6..7] end;
//     int: i[4] start, i[5] the last integer written, i[6] end;
//     Vec3 and Color: start and end in Extra.
struct alignas(64) Slot {
    double startAt = 0;  // on the tween's own clock: creation plus delay
    float duration = 0;
    float invDuration = 0;     // 0 for a zero duration
    uint32_t generation : 24;  // handles compare it; wraps after 16 million reuses of one slot
    uint32_t flags : 8;
    int16_t loops = 1;  // legs to play; -1 plays for ever
    TweenKind kind = TweenKind::Float;
    Ease ease = kDefaultEase;
    union {
        Transform* transform;
        ValueCall setter;    // value tweens but float
        FloatCall setFloat;  // float tweens
    };
    union {
        float f[8];
        int32_t i[8];
        alignas(8) unsigned char bytes[32];
    };
    Slot() : generation(1), flags(0), transform(nullptr), f{} {}
};
static_assert(sizeof(Slot) == 64, "the update reads one cache line per tween");

// What only making, starting and ending a tween need (and the rarer kinds). Making
// a tween touches the first cache line only; the rest is reset when the slot is freed.
struct Extra {
    Destroy setterDestroy = nullptr;
    ValueCall getter = nullptr;
    Destroy getterDestroy = nullptr;
    alignas(8) unsigned char getterBytes[kInlineBytes];
    // Links into the per-target lists: [0] the target, [1] an extra owner.
    const void* key[2] = {nullptr, nullptr};
    uint32_t prev[2] = {kNoLink, kNoLink};
    uint32_t next[2] = {kNoLink, kNoLink};
    const void* watch = nullptr;
    bool watchIsComponent = false;
    float delay = 0;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    TweenValue from{}, to{};  // Vec3 and Color tweens
    // Shakes and punches; kept with the slot once made, so reuse allocates nothing.
    struct Motion {
        Vec3 strength{};
        int vibrato = 10;
        float randomness = 90;
        float elasticity = 1;
        bool snapping = false;
        bool fadeOut = true;
        std::vector<Vec3> points;  // the offsets the motion passes through
    };
    std::unique_ptr<Motion> motion;
};

}  // namespace tween_detail

// What a value tween's target is, where the caller's static type tells it: the
// system then watches the target's destruction without a cast.
enum class TweenTargetKind : uint8_t { Unknown, Component, GameObject };

class TweenSystem : public Subsystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // The world's tween system, added on first use.
    static TweenSystem& Of(World& world);

    void AfterRoutines(World& world) override;
    void OnComponentDestroyed(Component& component) override;
    void OnObjectDestroyed(GameObject& object) override;

    // Advances every tween that was alive when the call began.
    void Update();

    size_t liveCount() const { return live_; }
    // Slots made so far (live, ended, free): grows only when every slot is in use.
    size_t capacity() const { return size_; }
    World& world() const { return *world_; }
    uint32_t serial() const { return serial_; }

    // Ends every tween of a target (a Transform or an Object); returns how many.
    int KillAll(const void* targetKey);
    int CompleteAll(const void* targetKey);

    // Whether `system` is a live system with this serial (handles may outlive worlds).
    static bool IsLive(const TweenSystem* system, uint32_t serial);
    // Every live system, for the by-target calls that do not know their world.
    static const std::vector<TweenSystem*>& LiveSystems();

    // Used by the Tween handle.
    // A transform tween belongs to `transform`; any other to `target` (may be null).
    // `targetKind` says what `target` is when the caller's type knew it.
    uint32_t Create(TweenKind kind, Transform* transform, const Object* target, const TweenValue& to, float duration,
                    TweenTargetKind targetKind = TweenTargetKind::Unknown);
    template <class T, class Get, class Set>
    void BindValue(uint32_t index, Get&& get, Set&& set) {
        tween_detail::Slot& s = SlotAt(index);
        tween_detail::Extra& x = ExtraAt(index);
        if constexpr (std::is_same_v<T, float>)
            tween_detail::Place<tween_detail::SetFloatRun>(s.bytes, std::forward<Set>(set), s.setFloat,
                                                           x.setterDestroy);
        else
            tween_detail::Place<tween_detail::SetRun<T>>(s.bytes, std::forward<Set>(set), s.setter, x.setterDestroy);
        tween_detail::Place<tween_detail::GetRun<T>>(x.getterBytes, std::forward<Get>(get), x.getter, x.getterDestroy);
    }
    tween_detail::Slot& SlotAt(uint32_t index) { return hot_[index >> kChunkShift][index & kChunkMask]; }
    tween_detail::Extra& ExtraAt(uint32_t index) { return cold_[index >> kChunkShift][index & kChunkMask]; }
    tween_detail::Extra::Motion& MotionAt(uint32_t index);
    bool IsAlive(uint32_t index, uint32_t generation) const {
        if (index >= size_) return false;
        const tween_detail::Slot& s = hot_[index >> kChunkShift][index & kChunkMask];
        return s.generation == generation && (s.flags & tween_detail::kAlive);
    }
    void Link(uint32_t index, int which, const void* key);
    bool Kill(uint32_t index, uint32_t generation);
    bool Complete(uint32_t index, uint32_t generation);
    void SetDelay(uint32_t index, float seconds);
    void SetLoops(uint32_t index, int legs, LoopType type);
    void SetRealTime(uint32_t index, bool realTime);
    void SetOnUpdate(uint32_t index, std::function<void()> fn);

private:
    static constexpr uint32_t kChunkShift = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;

    double Now(const tween_detail::Slot& s) const;
    // The target is marked for destruction: it gets no more steps, and no more tweening.
    bool TargetGone(uint32_t index, const tween_detail::Slot& s);
    void Begin(uint32_t index, tween_detail::Slot& s);
    // Writes the value at eased progress `e` (0 the start value, 1 the end value).
    void Apply(uint32_t index, tween_detail::Slot& s, float e);
    void ApplyMotion(uint32_t index, tween_detail::Slot& s, float e);
    void MakeShakePoints(tween_detail::Extra::Motion& m, float duration);
    void MakePunchPoints(tween_detail::Extra::Motion& m, float duration);
    // Runs the final value and the callbacks of a tween that has just ended.
    void Finish(uint32_t index, tween_detail::Slot& s);
    void MarkDead(uint32_t index, tween_detail::Slot& s);
    void Unlink(uint32_t index);
    void KillKey(const void* key);
    void Compact();

    World* world_;
    uint32_t serial_;
    Random random_;
    std::vector<std::unique_ptr<tween_detail::Slot[]>> hot_;
    std::vector<std::unique_ptr<tween_detail::Extra[]>> cold_;
    uint32_t size_ = 0;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // in creation order
    size_t live_ = 0;
    size_t dead_ = 0;  // ended, still in active_
    bool updating_ = false;
    std::unordered_map<const void*, uint32_t> heads_;  // target -> first link
};

}  // namespace eng
