#pragma once
// The tween pool and its once-a-frame update. Game code talks to it through the
// Tween handle (Tween.h); this header is what the handle and the benchmarks need.
//
// Storage: tweens live in fixed-size chunks that never move, so a callback may
// start tweens (and the pool may grow) while the update holds a reference to the
// tween that ran it. A tween's slot is reused only after the update that follows
// its end, so nothing freed is ever touched by a loop still running over it.
//
// Time: a tween's clock starts at the world time of the frame it was made in (game
// time, or real time on request) and it reads the world's clock each frame, so it
// ends in the same frame as a timed routine that waits as long from the same frame,
// and stands still exactly while the world's game clock does.

#include <cstddef>
#include <cstdint>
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
    Move,
    LocalMove,
    MoveY,
    LocalMoveY,
    Rotate,
    LocalRotate,
    Scale,
    ShakePosition,
    ShakeRotation,
    ShakeScale,
    PunchScale,
};

// The value a tween moves: up to four floats, or integers for integer tweens.
union TweenValue {
    float f[4];
    int32_t i[4];
};

namespace tween_detail {

// One callable that reads or writes a TweenValue. Small callables (a lambda with a
// few captures, a std::function) are kept in place, so making a tween allocates
// nothing; larger ones go to the heap.
class ValueFn {
public:
    using Call = void (*)(void* fn, TweenValue& value);
    ValueFn() = default;
    ValueFn(const ValueFn&) = delete;
    ValueFn& operator=(const ValueFn&) = delete;
    ~ValueFn() { Reset(); }

    template <class F>
    void Emplace(F&& f, Call call) {
        using D = std::decay_t<F>;
        Reset();
        if constexpr (sizeof(D) <= kInline && alignof(D) <= kAlign) {
            obj_ = new (buffer_) D(std::forward<F>(f));
            destroy_ = [](void* p) { static_cast<D*>(p)->~D(); };
        } else {
            obj_ = new D(std::forward<F>(f));
            destroy_ = [](void* p) { delete static_cast<D*>(p); };
        }
        call_ = call;
    }
    void operator()(TweenValue& v) const { call_(obj_, v); }
    explicit operator bool() const { return call_ != nullptr; }
    void Reset() {
        if (destroy_) destroy_(obj_);
        obj_ = nullptr;
        call_ = nullptr;
        destroy_ = nullptr;
    }

private:
    static constexpr size_t kInline = 32;
    static constexpr size_t kAlign = 8;
    alignas(kAlign) unsigned char buffer_[kInline];
    void* obj_ = nullptr;
    Call call_ = nullptr;
    void (*destroy_)(void*) = nullptr;
};

constexpr uint32_t kNoLink = 0xffffffffu;

// What the update reads every frame, kept together.
struct Slot {
    double createdAt = 0;  // on the tween's own clock
    float delay = 0;
    float duration = 0;
    int32_t loops = 1;  // legs to play; -1 plays for ever
    uint32_t generation = 1;
    TweenKind kind = TweenKind::Float;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    uint8_t flags = 0;
    TweenValue from{};
    TweenValue to{};
    // Transform tweens: the Transform. Others: the target whose destruction mark is
    // watched (kWatchComponent / kWatchObject), or null.
    void* target = nullptr;
    ValueFn setter;
};

// What only starting, ending and the rarer tweens need.
struct Extra {
    ValueFn getter;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;
    // Links into the per-target lists: [0] the target, [1] an extra owner.
    const void* key[2] = {nullptr, nullptr};
    uint32_t prev[2] = {kNoLink, kNoLink};
    uint32_t next[2] = {kNoLink, kNoLink};
    // Shakes and punches.
    Vec3 strength{};
    int vibrato = 10;
    float randomness = 90;
    float elasticity = 1;
    bool snapping = false;
    bool fadeOut = true;
    std::vector<Vec3> points;  // the offsets the motion passes through
};

enum SlotFlag : uint8_t {
    kAlive = 1,
    kStarted = 2,
    kRealTime = 4,
    kRelative = 8,
    kWatchComponent = 16,
    kWatchObject = 32
};

}  // namespace tween_detail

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
    uint32_t Create(TweenKind kind, Transform* transform, const Object* target, const TweenValue& to, float duration);
    tween_detail::Slot& SlotAt(uint32_t index) { return hot_[index >> kChunkShift][index & kChunkMask]; }
    tween_detail::Extra& ExtraAt(uint32_t index) { return cold_[index >> kChunkShift][index & kChunkMask]; }
    bool IsAlive(uint32_t index, uint32_t generation) const {
        if (index >= size_) return false;
        const tween_detail::Slot& s = hot_[index >> kChunkShift][index & kChunkMask];
        return s.generation == generation && (s.flags & tween_detail::kAlive);
    }
    void Link(uint32_t index, int which, const void* key);
    bool Kill(uint32_t index, uint32_t generation);
    bool Complete(uint32_t index, uint32_t generation);
    void SetRealTime(uint32_t index, bool realTime);

private:
    static constexpr uint32_t kChunkShift = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkShift;
    static constexpr uint32_t kChunkMask = kChunkSize - 1;

    double Now(const tween_detail::Slot& s) const;
    // The target is marked for destruction: it gets no more steps, and no more tweening.
    static bool TargetGone(const tween_detail::Slot& s);
    void Begin(uint32_t index, tween_detail::Slot& s);
    // Writes the value at eased progress `e` (0 the start value, 1 the end value).
    void Apply(uint32_t index, tween_detail::Slot& s, float e);
    Vec3 MotionOffset(const tween_detail::Slot& s, const tween_detail::Extra& x, float e) const;
    void MakeShakePoints(tween_detail::Extra& x, float duration);
    void MakePunchPoints(tween_detail::Extra& x, float duration);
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
