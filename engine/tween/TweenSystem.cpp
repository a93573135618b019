/*
 * Runs tweens in pooled slots named by an index and a generation. Create puts a slot in the active
 * list and links it under its target's address. Once a frame Update walks that list: Begin reads
 * the start value once the delay is over, Apply writes a value on the way, and Finish writes the
 * last one and runs the completion. Ending a tween only marks it dead and raises its generation,
 * so old handles stop matching; the slot stays where it is until Compact frees it after the walk.
 * User code may end the very tween that calls it, hence the generation checks around such calls.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PortableMath.h"
#include "engine/core/World.h"

namespace eng {

using tween_detail::Extra;
using tween_detail::kAlive;
using tween_detail::kFinishing;
using tween_detail::kHasUpdate;
using tween_detail::kNoLink;
using tween_detail::kRealTime;
using tween_detail::kRelative;
using tween_detail::kStarted;
using tween_detail::kWatch;
using tween_detail::kYoyo;
using tween_detail::Slot;
using Motion = tween_detail::Extra::Motion;

namespace {

// The same tolerance the routine waits use, so that a tween and a wait of the same
// length from the same frame end in the same frame.
constexpr double kTimeTolerance = 1e-6;
// Slots are read in creation order, which is mostly address order after reuse;
// fetching a few ahead hides the memory latency where the hardware would not.
constexpr size_t kPrefetchAhead = 8;
// The most integers one update of an integer tween writes one by one.
constexpr int64_t kMaxIntegerSteps = 4096;

std::vector<TweenSystem*>& Registry() {
    static std::vector<TweenSystem*> systems;
    return systems;
}
// Starts at 1, so an empty handle, whose serial is 0, does not match the first system.
uint32_t nextSerial = 1;
// A one-entry cache for Of. The destructor must clear it, or a later world at the same address
// would be handed the destroyed system.
World* cachedWorld = nullptr;
TweenSystem* cachedSystem = nullptr;

// Both tests rest on the order of TweenKind: value kinds come before Move, and the shakes and the
// punch stand from ShakePosition on. A new kind has to go into the matching range, since
// TargetGone decides by it whether to read the slot's transform or its watch pointer.
bool IsTransformKind(TweenKind k) { return k >= TweenKind::Move; }
bool IsMotionKind(TweenKind k) { return k >= TweenKind::ShakePosition; }

// Exact at both ends, so a finished tween lands on its value bit for bit.
inline float LerpExact(float a, float b, float e) {
    // The formula alone can miss the end: from 1e8 to 1 in float, b - a rounds to -1e8 and the sum
    // is 0, not 1.
    if (e == 0) return a;
    if (e == 1) return b;
    return a + (b - a) * e;
}
inline Vec3 Vec3At(const float* f) { return {f[0], f[1], f[2]}; }
inline Quat QuatAt(const float* f) { return {f[0], f[1], f[2], f[3]}; }
inline Vec3 LerpExact3(const float* a, const float* b, float e) {
    return {LerpExact(a[0], b[0], e), LerpExact(a[1], b[1], e), LerpExact(a[2], b[2], e)};
}
inline void Put(float* f, Vec3 v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
    f[3] = 0;
}
inline void Put(float* f, Quat q) {
    f[0] = q.x;
    f[1] = q.y;
    f[2] = q.z;
    f[3] = q.w;
}
inline Quat SlerpExact(Quat a, Quat b, float e) {
    if (e == 0) return a;
    if (e == 1) return b;
    return Quat::Slerp(a, b, e);
}

// A unit vector turned away from `dir` by `degrees` about a random axis at right
// angles to it.
Vec3 TurnAway(Vec3 dir, float degrees, Random& rng) {
    // The helper must not be parallel to `dir`, or the cross product would be zero and have no
    // direction. Up serves unless `dir` itself is nearly vertical.
    Vec3 helper = std::fabs(dir.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    Vec3 a = Vec3::Cross(dir, helper).Normalized();
    Vec3 b = Vec3::Cross(dir, a);
    float phi = rng.Range(0.0f, 2 * kPi);
    Vec3 axis = a * Cos(phi) + b * Sin(phi);
    return (Quat::AngleAxis(degrees, axis) * dir).Normalized();
}

Vec3 RandomDirection(Random& rng) {
    for (;;) {
        Vec3 p{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
        float l2 = p.SqrLength();
        // Points outside the unit ball are drawn again, since keeping the cube's corners would
        // favour the diagonals. The lower bound keeps the division away from a length near zero.
        if (l2 > 1e-4f && l2 <= 1) return p / std::sqrt(l2);
    }
}

// Rounds to the nearest whole count: 10 a second for 0.25 seconds is 2.5, which gives 3. At least
// one swing is made, even for a zero duration, so the point makers can divide by the count.
int Swings(int vibrato, float duration) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
}

}  // namespace

// Has its own generator, seeded from the world's seed, so shakes draw no numbers from the world's
// sequence. The same seed and the same order of starting shakes give the same paths.
TweenSystem::TweenSystem(World& world)
    : world_(&world), serial_(nextSerial++), random_(world.random.seed() ^ 0x7ee9a11e5eedull) {
    Registry().push_back(this);
}

TweenSystem::~TweenSystem() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    if (cachedSystem == this) {
        cachedSystem = nullptr;
        cachedWorld = nullptr;
    }
    // Value tweens keep their setters in raw storage; destroy what is still there.
    for (uint32_t index = 0; index < size_; ++index) {
        Slot& s = SlotAt(index);
        Extra& x = ExtraAt(index);
        // Compact sets both pointers to null when it frees a slot, so this destroys just the
        // callables of tweens still running or ended since the last Compact.
        if (x.setterDestroy) x.setterDestroy(s.bytes);
        if (x.getterDestroy) x.getterDestroy(x.getterBytes);
    }
}

TweenSystem& TweenSystem::Of(World& world) {
    if (cachedWorld == &world && cachedSystem) return *cachedSystem;
    TweenSystem& s = world.EnsureSubsystem<TweenSystem>(world);
    cachedWorld = &world;
    cachedSystem = &s;
    return s;
}

// Compares addresses before reading anything, so a handle may ask about a system that is already
// gone. The serial then tells a new system at a reused address from the one the handle was made
// for.
bool TweenSystem::IsLive(const TweenSystem* system, uint32_t serial) {
    for (TweenSystem* s : Registry())
        if (s == system) return s->serial_ == serial;
    return false;
}

const std::vector<TweenSystem*>& TweenSystem::LiveSystems() { return Registry(); }

// Running after the routines lets a tween made by a routine take its first step in the same frame.
void TweenSystem::AfterRoutines(World&) { Update(); }

double TweenSystem::Now(const Slot& s) const {
    return (s.flags & kRealTime) ? world_->time.unscaledTimeExact : world_->time.timeExact;
}

// Made on first use and kept when the slot is freed, so a later shake or punch in the same slot
// reuses the allocation.
Motion& TweenSystem::MotionAt(uint32_t index) {
    Extra& x = ExtraAt(index);
    if (!x.motion) x.motion = std::make_unique<Motion>();
    return *x.motion;
}

// ---------------------------------------------------------------- making and ending

uint32_t TweenSystem::Create(TweenKind kind, Transform* transform, const Object* target, const TweenValue& to,
                             float duration, TweenTargetKind targetKind) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
        // Tweens come in bursts: have the slots a few ahead on their way meanwhile.
        if (!free_.empty()) {
            const uint32_t next = free_[free_.size() > 4 ? free_.size() - 4 : 0];
            __builtin_prefetch(&SlotAt(next), 1);
            __builtin_prefetch(&ExtraAt(next), 1);
        }
    } else {
        // A new chunk is added when the last one is full, and existing chunks do not move. Slot
        // and Extra references therefore stay valid while a callback creates more tweens.
        if ((size_ & kChunkMask) == 0) {
            hot_.push_back(std::make_unique<Slot[]>(kChunkSize));
            cold_.push_back(std::make_unique<Extra[]>(kChunkSize));
        }
        index = size_++;
    }
    Slot& s = SlotAt(index);
    s.startAt = world_->time.timeExact;
    // A negative duration counts as zero. Its inverse is stored as 0 instead of dividing by zero,
    // and Update has to treat that case apart.
    s.duration = duration > 0 ? duration : 0;
    s.invDuration = duration > 0 ? 1 / duration : 0;
    s.loops = 1;
    s.kind = kind;
    s.ease = IsMotionKind(kind) ? Ease::Linear : kDefaultEase;
    s.flags = kAlive;
    Extra& x = ExtraAt(index);  // its delay and watch were reset when the slot was freed
    // Where the end value lives depends on the kind. Float, Int and Vec2 keep it behind the start
    // in elements 4 to 7 of the slot, Vec3 and Color need the room in Extra, and transform kinds
    // use 0 to 3 for the start and 4 to 7 for the end.
    switch (kind) {
        case TweenKind::Float:
            s.f[5] = to.f[0];
            break;
        case TweenKind::Int:
            s.i[6] = to.i[0];
            break;
        case TweenKind::Vec2:
            s.f[6] = to.f[0];
            s.f[7] = to.f[1];
            break;
        case TweenKind::Vec3:
        case TweenKind::Color:
            x.to = to;
            break;
        default:
            s.transform = transform;
            for (int c = 0; c < 4; ++c)
                s.f[4 + c] = to.f[c];
            break;
    }
    if (transform) s.flags |= kWatch;  // its object's destruction mark
    if (!transform && target) {
        const Component* c = nullptr;
        const GameObject* go = nullptr;
        switch (targetKind) {
            case TweenTargetKind::Component:
                c = static_cast<const Component*>(target);
                break;
            case TweenTargetKind::GameObject:
                go = static_cast<const GameObject*>(target);
                break;
            // The destruction mark is read through Component or GameObject, so the class has to be
            // found first. A target that is neither gets no watch and is merely linked under its
            // address.
            case TweenTargetKind::Unknown:  // a caller holding only an Object
                c = dynamic_cast<const Component*>(target);
                if (!c) go = dynamic_cast<const GameObject*>(target);
                break;
        }
        if (c || go) {
            // Stored from exactly the type that TargetGone casts back to; going through void from
            // another base class could give a wrong address.
            x.watch = c ? static_cast<const void*>(c) : static_cast<const void*>(go);
            x.watchIsComponent = c != nullptr;
            s.flags |= kWatch;
        }
    }
    active_.push_back(index);
    ++live_;
    if (transform)
        Link(index, 0, transform);
    else if (target)
        Link(index, 0, target);
    return index;
}

// Puts the tween at the head of the doubly linked list for `key`. A tween has two nodes, numbered
// index * 2 + which: tween 5 owns node 10 for its target and node 11 for a further owner. Shifting
// right by one gives the tween back, and the low bit gives the link.
void TweenSystem::Link(uint32_t index, int which, const void* key) {
    Extra& x = ExtraAt(index);
    // A link already in use keeps its first key. An owner equal to the target is not linked again,
    // so a tween stands at most once in a list.
    if (x.key[which] || (which == 1 && x.key[0] == key)) return;
    uint32_t node = index * 2 + static_cast<uint32_t>(which);
    auto [it, inserted] = heads_.try_emplace(key, kNoLink);
    uint32_t head = it->second;
    x.key[which] = key;
    x.prev[which] = kNoLink;
    x.next[which] = head;
    if (head != kNoLink) ExtraAt(head >> 1).prev[head & 1] = node;
    it->second = node;
}

void TweenSystem::Unlink(uint32_t index) {
    Extra& x = ExtraAt(index);
    for (int w = 0; w < 2; ++w) {
        if (!x.key[w]) continue;
        uint32_t prev = x.prev[w], next = x.next[w];
        if (prev != kNoLink) {
            ExtraAt(prev >> 1).next[prev & 1] = next;
        } else {
            // With no previous node this one was the head, so the map has to point at the next.
            // The entry may be left holding kNoLink, which the walks read as an empty list.
            auto it = heads_.find(x.key[w]);
            if (it != heads_.end()) it->second = next;
        }
        if (next != kNoLink) ExtraAt(next >> 1).prev[next & 1] = prev;
        x.key[w] = nullptr;
        x.prev[w] = x.next[w] = kNoLink;
    }
}

void TweenSystem::MarkDead(uint32_t index, Slot& s) {
    // The callables stay until the slot is reused: one of them may be running now.
    s.flags = 0;
    // Makes existing handles and the generations saved by running callers stop matching. The index
    // remains in the active list, counted in dead_, until Compact. The tween must be alive here,
    // or the counts would go wrong.
    ++s.generation;
    --live_;
    ++dead_;
    Unlink(index);
}

// Follows the stored pointer, so tweens have to be ended before their target's memory goes; the
// two destruction hooks below do that through KillKey.
bool TweenSystem::TargetGone(uint32_t index, const Slot& s) {
    if (!(s.flags & kWatch)) return false;
    if (IsTransformKind(s.kind)) return s.transform->gameObject().isDestroyed();
    const Extra& x = ExtraAt(index);
    return x.watchIsComponent ? static_cast<const Component*>(x.watch)->isDestroyed()
                              : static_cast<const GameObject*>(x.watch)->isDestroyed();
}

bool TweenSystem::Kill(uint32_t index, uint32_t generation) {
    if (!IsAlive(index, generation)) return false;
    MarkDead(index, SlotAt(index));
    return true;
}

bool TweenSystem::Complete(uint32_t index, uint32_t generation) {
    if (!IsAlive(index, generation)) return false;
    Slot& s = SlotAt(index);
    // Set while Finish is running, so a setter or update callback that completes its own tween
    // does not enter Finish a second time.
    if (s.flags & kFinishing) return false;
    if (TargetGone(index, s)) {
        MarkDead(index, s);
        return false;
    }
    // A tween still in its delay has no start value yet, and Finish may need one: for a relative
    // end, or for an even number of yoyo legs. The getter called here may end the tween, hence the
    // check that follows.
    if (!(s.flags & kStarted)) Begin(index, s);
    if (s.generation == generation) Finish(index, s);
    return true;
}

void TweenSystem::SetDelay(uint32_t index, float seconds) {
    Extra& x = ExtraAt(index);
    float d = seconds > 0 ? seconds : 0;
    // Takes the former delay out again, so a second call replaces the first: 0.2 and then 0.5
    // moves the start by 0.2 and then by 0.3, not by 0.7 in all.
    SlotAt(index).startAt += static_cast<double>(d) - x.delay;
    x.delay = d;
}

void TweenSystem::SetLoops(uint32_t index, int legs, LoopType type) {
    Slot& s = SlotAt(index);
    // Zero legs becomes 1, a negative count becomes -1 for endless, and the upper limit is what
    // the 16-bit field can hold.
    s.loops = static_cast<int16_t>(legs < 0 ? -1 : std::clamp(legs, 1, 32767));
    s.flags = type == LoopType::Yoyo ? (s.flags | kYoyo) : (s.flags & ~kYoyo);
}

void TweenSystem::SetRealTime(uint32_t index, bool realTime) {
    Slot& s = SlotAt(index);
    if (((s.flags & kRealTime) != 0) == realTime) return;
    // Keep the time already run (or still to wait), on the other clock.
    double ran = Now(s) - s.startAt;
    s.flags = realTime ? (s.flags | kRealTime) : (s.flags & ~kRealTime);
    // With game time at 10, real time at 14 and a start at 10.2, `ran` is -0.2 and the new start
    // is 14.2: still 0.2 seconds to wait.
    s.startAt = Now(s) - ran;
}

void TweenSystem::SetOnUpdate(uint32_t index, std::function<void()> fn) {
    Slot& s = SlotAt(index);
    Extra& x = ExtraAt(index);
    x.onUpdate = std::move(fn);
    // The flag repeats in the slot whether there is a callback, so Update can tell without
    // touching Extra.
    s.flags = x.onUpdate ? (s.flags | kHasUpdate) : (s.flags & ~kHasUpdate);
}

void TweenSystem::Finish(uint32_t index, Slot& s) {
    const uint32_t generation = s.generation;
    s.flags |= kFinishing;
    float e = 1;
    // An even number of yoyo legs ends back at the start. An endless tween has -1 loops, fails the
    // test and lands on its end value.
    if ((s.flags & kYoyo) && s.loops > 0 && s.loops % 2 == 0) e = 0;
    Apply(index, s, e);
    if (s.generation != generation) return;  // its setter ended it
    Extra& x = ExtraAt(index);
    if (s.flags & kHasUpdate) {
        x.onUpdate();
        if (s.generation != generation) return;
    }
    // Ended before the completion runs, so that the completion may start, kill or
    // complete tweens of the same target (and this handle reads as ended).
    std::function<void()> done = std::move(x.onComplete);
    x.onComplete = nullptr;
    MarkDead(index, s);
    if (done) done();
}

// Ends the tweens whose target is `key`. Odd nodes are skipped, because there `key` is just a
// linked owner.
int TweenSystem::KillAll(const void* key) {
    auto it = heads_.find(key);
    if (it == heads_.end()) return 0;
    int n = 0;
    for (uint32_t node = it->second; node != kNoLink;) {
        uint32_t index = node >> 1;
        // Has to be read first, since MarkDead unlinks the node and clears its next.
        uint32_t next = ExtraAt(index).next[node & 1];
        if ((node & 1) == 0) {
            MarkDead(index, SlotAt(index));
            ++n;
        }
        node = next;
    }
    return n;
}

int TweenSystem::CompleteAll(const void* key) {
    auto it = heads_.find(key);
    if (it == heads_.end()) return 0;
    // Completions may change the list; the tweens are taken as they were at the call.
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t node = it->second; node != kNoLink; node = ExtraAt(node >> 1).next[node & 1])
        if ((node & 1) == 0) found.emplace_back(node >> 1, static_cast<uint32_t>(SlotAt(node >> 1).generation));
    // The list runs newest first; complete in the order they were made.
    int n = 0;
    // The saved generation makes Complete skip a tween that an earlier completion in this loop has
    // ended, and it is then not counted.
    for (auto f = found.rbegin(); f != found.rend(); ++f)
        if (Complete(f->first, f->second)) ++n;
    return n;
}

// Used on destruction, so unlike KillAll it also ends tweens that are just linked to `key`. The
// map entry is erased because the address may later belong to another object.
void TweenSystem::KillKey(const void* key) {
    auto it = heads_.find(key);
    if (it == heads_.end()) return;
    for (uint32_t node = it->second; node != kNoLink;) {
        uint32_t index = node >> 1;
        uint32_t next = ExtraAt(index).next[node & 1];
        MarkDead(index, SlotAt(index));
        node = next;
    }
    heads_.erase(key);
}

// Lists are keyed by the address as an Object, the form in which Create receives its target, so
// the cast must come before the conversion to void. Transform tweens are keyed by the Transform
// itself.
void TweenSystem::OnComponentDestroyed(Component& component) { KillKey(static_cast<const Object*>(&component)); }

void TweenSystem::OnObjectDestroyed(GameObject& object) {
    KillKey(static_cast<const Object*>(&object));
    KillKey(&object.transform);
}

// ---------------------------------------------------------------- the update

void TweenSystem::Update() {
    // A callback that leads back here returns at once; a nested walk would move tweens twice and
    // compact the list under the outer one.
    if (updating_) return;
    updating_ = true;
    const double gameNow = world_->time.timeExact;
    const double realNow = world_->time.unscaledTimeExact;
    const size_t n = active_.size();  // tweens made from here on start next frame
    for (size_t k = 0; k < n; ++k) {
        const uint32_t index = active_[k];
        Slot& s = SlotAt(index);
        // Slots are mostly in creation order; a prefetch past the chunk's end is harmless.
        __builtin_prefetch(reinterpret_cast<const char*>(&s) + kPrefetchAhead * sizeof(Slot));
        const uint8_t flags = s.flags;
        // The bulk of a frame: a started float tween of one leg, nothing to check or
        // call back, in the middle of its leg.
        if ((flags & (kAlive | kStarted | kWatch | kHasUpdate)) == (kAlive | kStarted) && s.kind == TweenKind::Float &&
            s.loops == 1) {
            // In float from here: the margin keeps every tween within a rounding
            // error of its end for the exact test below.
            const float t = static_cast<float>(((flags & kRealTime) ? realNow : gameNow) - s.startAt);
            if (t * 1.00001f + 2e-6f < s.duration) {
                const float e = EaseValue(s.ease, t * s.invDuration);
                // Nothing reads the slot after this call, so the setter may end its own tween
                // without a generation check.
                s.setFloat(s.bytes, LerpExact(s.f[4], s.f[5], e));
                continue;
            }
        }
        if (!(flags & kAlive)) continue;
        if ((flags & kWatch) && TargetGone(index, s)) {
            MarkDead(index, s);
            continue;
        }
        const double t = ((flags & kRealTime) ? realNow : gameNow) - s.startAt;
        // The start time includes the delay, so the elapsed time is negative while waiting.
        if (t + kTimeTolerance < 0) continue;  // still in its delay
        const uint32_t generation = s.generation;
        if (!(flags & kStarted)) {
            Begin(index, s);
            if (s.generation != generation) continue;  // its getter ended it
        }
        const double d = s.duration;
        float p;
        if (s.loops == 1) {  // the common case, without the loop arithmetic
            if (t + kTimeTolerance >= d) {
                Finish(index, s);
                continue;
            }
            p = static_cast<float>(t * s.invDuration);  // d > 0 here
        } else if (s.loops > 0 && t + kTimeTolerance >= d * s.loops) {
            Finish(index, s);
            continue;
        } else if (d > 0) {
            // The tolerance lets a tween start up to a microsecond early. Without the max, floor
            // would give leg -1 and a position near the end. For a yoyo of 0.5 seconds at 0.7,
            // `legs` is 1.4, so the leg is 1, the position 0.4, and mirrored 0.6.
            double legs = std::max(0.0, t) * s.invDuration;
            double leg = std::floor(legs);
            p = static_cast<float>(legs - leg);
            if ((s.flags & kYoyo) && (static_cast<int64_t>(leg) & 1)) p = 1 - p;
        } else {
            // Reached by an endless tween of zero duration, which has no legs to count and is held
            // at its end value.
            p = 1;
        }
        const float e = EaseValue(s.ease, p);
        if (s.kind == TweenKind::Float) {  // the most common kind, without the call
            s.setFloat(s.bytes, LerpExact(s.f[4], s.f[5], e));
        } else {
            Apply(index, s, e);
        }
        // The flags are read afresh, because the setter may have ended the tween or changed its
        // callback.
        if ((s.flags & kHasUpdate) && s.generation == generation) ExtraAt(index).onUpdate();
    }
    updating_ = false;
    if (dead_ > 0) Compact();
}

// Removes dead tweens from the active list, keeping the others in creation order, and returns
// their slots. It must not run during the walk, since it moves list entries and destroys callables
// that may still be executing.
void TweenSystem::Compact() {
    const size_t firstFreed = free_.size();
    size_t w = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        uint32_t index = active_[r];
        Slot& s = SlotAt(index);
        if (s.flags & kAlive) {
            active_[w++] = index;
            continue;
        }
        Extra& x = ExtraAt(index);
        if (x.setterDestroy) x.setterDestroy(s.bytes);
        if (x.getterDestroy) x.getterDestroy(x.getterBytes);
        x.setterDestroy = x.getterDestroy = nullptr;
        x.getter = nullptr;
        s.transform = nullptr;
        x.onComplete = nullptr;
        x.onUpdate = nullptr;
        x.watch = nullptr;
        x.delay = 0;
        free_.push_back(index);
    }
    // Reused lowest first, so a burst of new tweens fills memory in address order.
    std::reverse(free_.begin() + static_cast<std::ptrdiff_t>(firstFreed), free_.end());
    active_.resize(w);
    dead_ = 0;
}

// ---------------------------------------------------------------- values

void TweenSystem::Begin(uint32_t index, Slot& s) {
    // Set before the getter runs, so a getter that completes its own tween does not start it
    // again. Kinds that leave the switch by break share the relative addition at the end; those
    // that return have dealt with it or, like the shakes and the punch, take no relative end.
    s.flags |= kStarted;
    const bool relative = (s.flags & kRelative) != 0;
    Extra& x = ExtraAt(index);
    Transform* t = s.transform;
    TweenValue v{};
    switch (s.kind) {
        case TweenKind::Float:
            x.getter(x.getterBytes, v);
            s.f[4] = v.f[0];
            if (relative) s.f[5] += s.f[4];
            return;
        case TweenKind::Int:
            x.getter(x.getterBytes, v);
            s.i[4] = s.i[5] = v.i[0];  // the start, and the last integer written
            if (relative) s.i[6] += s.i[4];
            return;
        case TweenKind::Vec2:
            x.getter(x.getterBytes, v);
            s.f[4] = v.f[0];
            s.f[5] = v.f[1];
            if (relative) {
                s.f[6] += s.f[4];
                s.f[7] += s.f[5];
            }
            return;
        case TweenKind::Vec3:
        case TweenKind::Color:
            x.getter(x.getterBytes, x.from);
            if (relative)
                for (int c = 0; c < 4; ++c)
                    x.to.f[c] += x.from.f[c];
            return;
        case TweenKind::Move:
            Put(s.f, t->position());
            break;
        case TweenKind::LocalMove:
            Put(s.f, t->localPosition());
            break;
        case TweenKind::MoveY:
            s.f[0] = t->position().y;
            break;
        case TweenKind::LocalMoveY:
            s.f[0] = t->localPosition().y;
            break;
        case TweenKind::Scale:
            Put(s.f, t->localScale());
            break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
            Put(s.f, s.kind == TweenKind::Rotate ? t->rotation() : t->localRotation());
            // Relative: the end stays the Euler amount to turn; absolute: the rotation to reach.
            if (!relative) Put(s.f + 4, Quat::Euler(Vec3At(s.f + 4)));
            return;
        case TweenKind::ShakePosition:
            Put(s.f, t->localPosition());
            MakeShakePoints(MotionAt(index), s.duration);
            return;
        case TweenKind::ShakeRotation:
            Put(s.f, t->localRotation());
            MakeShakePoints(MotionAt(index), s.duration);
            return;
        case TweenKind::ShakeScale:
            Put(s.f, t->localScale());
            MakeShakePoints(MotionAt(index), s.duration);
            return;
        case TweenKind::PunchScale:
            Put(s.f, t->localScale());
            MakePunchPoints(MotionAt(index), s.duration);
            return;
    }
    if (relative)
        for (int c = 0; c < 3; ++c)
            s.f[4 + c] += s.f[c];
}

void TweenSystem::MakeShakePoints(Motion& m, float duration) {
    const int n = Swings(m.vibrato, duration);
    m.points.clear();
    Vec3 dir = RandomDirection(random_);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Head back the other way, off by up to `randomness` degrees.
            float deviation = random_.Range(-m.randomness, m.randomness);
            dir = TurnAway(-dir, deviation, random_);
        }
        // Falls in equal steps: with 5 points the factors are 1, 0.8, 0.6, 0.4 and 0.2. The return
        // to zero is not a point; ApplyMotion adds it.
        float fade = m.fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
        m.points.push_back(Vec3::Scale(dir, m.strength) * fade);
    }
}

void TweenSystem::MakePunchPoints(Motion& m, float duration) {
    const int n = Swings(m.vibrato, duration);
    const float elasticity = Clamp01(m.elasticity);
    m.points.clear();
    for (int i = 0; i < n; ++i) {
        float size = static_cast<float>(n - i) / static_cast<float>(n);
        // Even points go out, odd ones swing back. With 4 points and an elasticity of 0.5 the
        // factors are 1, -0.375, 0.5 and -0.125; with 0 the back swings stop at the start value.
        m.points.push_back(m.strength * (i % 2 == 0 ? size : -size * elasticity));
    }
}

void TweenSystem::ApplyMotion(uint32_t index, Slot& s, float e) {
    // The path runs 0, points..., 0 in equal segments, each eased in and out so the
    // motion turns smoothly and never leaves the box of its two ends.
    const Motion& m = MotionAt(index);
    const int segments = static_cast<int>(m.points.size()) + 1;
    Vec3 off{};
    if (e > 0 && e < 1) {
        // With 4 points there are 5 segments. At e = 0.5 the position is 2.5, so the tween is
        // halfway through segment 2, between points[1] and points[2], and w is 0.5. Values of e
        // outside 0 to 1 skip this and give no offset.
        float pos = e * static_cast<float>(segments);
        int seg = std::min(static_cast<int>(pos), segments - 1);
        float u = pos - static_cast<float>(seg);
        Vec3 a = seg == 0 ? Vec3{} : m.points[static_cast<size_t>(seg - 1)];
        Vec3 b = seg == segments - 1 ? Vec3{} : m.points[static_cast<size_t>(seg)];
        float w = 0.5f - 0.5f * Cos(kPi * u);
        off = a + (b - a) * w;
        if (m.snapping && s.kind == TweenKind::ShakePosition) {
            for (int c = 0; c < 3; ++c) {
                float r = std::round(off[c]);
                // Rounding must not pass the strength: with a strength of 0.7, an offset of 0.6
                // would round to 1, so it is cut to 0.
                if (std::fabs(r) > std::fabs(m.strength[c])) r = std::trunc(off[c]);
                off[c] = r;
            }
        }
    }
    Transform* t = s.transform;
    const bool still = off == Vec3{};  // the ends: the start value itself, bit for bit
    switch (s.kind) {
        case TweenKind::ShakeRotation:
            // The offset stands on the right, so it turns about the object's own axes as they were
            // at the start.
            t->SetLocalRotation(still ? QuatAt(s.f) : QuatAt(s.f) * Quat::Euler(off));
            return;
        case TweenKind::ShakePosition:
            t->SetLocalPosition(still ? Vec3At(s.f) : Vec3At(s.f) + off);
            return;
        default:
            t->SetLocalScale(still ? Vec3At(s.f) : Vec3At(s.f) + off);
            return;
    }
}

void TweenSystem::Apply(uint32_t index, Slot& s, float e) {
    Transform* t = s.transform;
    TweenValue v;
    switch (s.kind) {
        case TweenKind::Float:
            s.setFloat(s.bytes, LerpExact(s.f[4], s.f[5], e));
            return;
        case TweenKind::Int: {
            const int32_t a = s.i[4], b = s.i[6];
            int32_t target = b;
            // Rounds to the nearest integer: from 0 to 10 at e = 0.25 gives 2.5, so 3, and after a
            // last write of 0 the setter gets 1, 2 and 3. If the rounded value has not changed,
            // the setter is not called.
            if (e != 1) target = static_cast<int32_t>(std::lround(a + (static_cast<double>(b) - a) * e));
            const uint32_t generation = s.generation;
            // Every integer on the way, in order, even when a frame skips some; but a
            // frame that passes thousands (a huge range) jumps to its value instead of
            // stalling the game in the setter.
            const int64_t gap = static_cast<int64_t>(target) - s.i[5];
            // Moves the last written value to one short of the target, on the side it comes from,
            // so the loop below makes a single write.
            if (gap > kMaxIntegerSteps || gap < -kMaxIntegerSteps) s.i[5] = target - (gap > 0 ? 1 : -1);
            while (s.i[5] != target) {
                s.i[5] += s.i[5] < target ? 1 : -1;
                v.i[0] = s.i[5];
                s.setter(s.bytes, v);
                if (s.generation != generation) return;
            }
            return;
        }
        case TweenKind::Vec2:
            v.f[0] = LerpExact(s.f[4], s.f[6], e);
            v.f[1] = LerpExact(s.f[5], s.f[7], e);
            s.setter(s.bytes, v);
            return;
        case TweenKind::Vec3:
        case TweenKind::Color: {
            const Extra& x = ExtraAt(index);
            for (int c = 0; c < 4; ++c)
                v.f[c] = LerpExact(x.from.f[c], x.to.f[c], e);
            s.setter(s.bytes, v);
            return;
        }
        case TweenKind::Move:
            t->SetPosition(LerpExact3(s.f, s.f + 4, e));
            return;
        case TweenKind::LocalMove:
            t->SetLocalPosition(LerpExact3(s.f, s.f + 4, e));
            return;
        case TweenKind::MoveY: {
            // Read anew on each write, so x and z set by other code in the meantime are kept.
            Vec3 p = t->position();
            p.y = LerpExact(s.f[0], s.f[4], e);
            t->SetPosition(p);
            return;
        }
        case TweenKind::LocalMoveY: {
            Vec3 p = t->localPosition();
            p.y = LerpExact(s.f[0], s.f[4], e);
            t->SetLocalPosition(p);
            return;
        }
        case TweenKind::Scale:
            t->SetLocalScale(LerpExact3(s.f, s.f + 4, e));
            return;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            // A relative turn scales the Euler amount before making a rotation of it: 360 about y
            // is 180 at e = 0.5. Slerp between the two ends would lose it, as a full turn ends
            // where it began. Standing on the left, the turn is about the world axes, or the
            // parent's for LocalRotate.
            Quat q = (s.flags & kRelative) ? (e == 0 ? QuatAt(s.f) : Quat::Euler(Vec3At(s.f + 4) * e) * QuatAt(s.f))
                                           : SlerpExact(QuatAt(s.f), QuatAt(s.f + 4), e);
            if (s.kind == TweenKind::Rotate)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            return;
        }
        case TweenKind::ShakePosition:
        case TweenKind::ShakeScale:
        case TweenKind::ShakeRotation:
        case TweenKind::PunchScale:
            ApplyMotion(index, s, e);
            return;
    }
}

}  // namespace eng
