#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

using tween_detail::Extra;
using tween_detail::kAlive;
using tween_detail::kNoLink;
using tween_detail::kRealTime;
using tween_detail::kRelative;
using tween_detail::kStarted;
using tween_detail::kWatchComponent;
using tween_detail::kWatchObject;
using tween_detail::Slot;

namespace {

// The same tolerance the routine waits use, so that a tween and a wait of the same
// length from the same frame end in the same frame.
constexpr double kTimeTolerance = 1e-6;

std::vector<TweenSystem*>& Registry() {
    static std::vector<TweenSystem*> systems;
    return systems;
}
uint32_t nextSerial = 1;
World* cachedWorld = nullptr;
TweenSystem* cachedSystem = nullptr;

// Exact at both ends, so a finished tween lands on its value bit for bit.
inline float LerpExact(float a, float b, float e) {
    if (e == 0) return a;
    if (e == 1) return b;
    return a + (b - a) * e;
}
inline Vec3 LerpExact(const TweenValue& a, const TweenValue& b, float e) {
    return {LerpExact(a.f[0], b.f[0], e), LerpExact(a.f[1], b.f[1], e), LerpExact(a.f[2], b.f[2], e)};
}
inline Vec3 AsVec3(const TweenValue& v) { return {v.f[0], v.f[1], v.f[2]}; }
inline Quat AsQuat(const TweenValue& v) { return {v.f[0], v.f[1], v.f[2], v.f[3]}; }
inline void Store(TweenValue& v, Vec3 x) {
    v.f[0] = x.x;
    v.f[1] = x.y;
    v.f[2] = x.z;
    v.f[3] = 0;
}
inline void Store(TweenValue& v, Quat q) {
    v.f[0] = q.x;
    v.f[1] = q.y;
    v.f[2] = q.z;
    v.f[3] = q.w;
}
inline Quat QuatAt(Quat a, Quat b, float e) {
    if (e == 0) return a;
    if (e == 1) return b;
    return Quat::Slerp(a, b, e);
}

// A unit vector turned away from `dir` by `degrees` about a random axis at right
// angles to it.
Vec3 TurnAway(Vec3 dir, float degrees, Random& rng) {
    Vec3 helper = std::fabs(dir.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    Vec3 a = Vec3::Cross(dir, helper).Normalized();
    Vec3 b = Vec3::Cross(dir, a);
    float phi = rng.Range(0.0f, 2 * kPi);
    Vec3 axis = a * std::cos(phi) + b * std::sin(phi);
    return (Quat::AngleAxis(degrees, axis) * dir).Normalized();
}

Vec3 RandomDirection(Random& rng) {
    for (;;) {
        Vec3 p{rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 1.0f)};
        float l2 = p.SqrLength();
        if (l2 > 1e-4f && l2 <= 1) return p / std::sqrt(l2);
    }
}

int Swings(int vibrato, float duration) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(vibrato) * duration)));
}

}  // namespace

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
}

TweenSystem& TweenSystem::Of(World& world) {
    if (cachedWorld == &world && cachedSystem) return *cachedSystem;
    TweenSystem& s = world.EnsureSubsystem<TweenSystem>(world);
    cachedWorld = &world;
    cachedSystem = &s;
    return s;
}

bool TweenSystem::IsLive(const TweenSystem* system, uint32_t serial) {
    for (TweenSystem* s : Registry())
        if (s == system) return s->serial_ == serial;
    return false;
}

const std::vector<TweenSystem*>& TweenSystem::LiveSystems() { return Registry(); }

void TweenSystem::AfterRoutines(World&) { Update(); }

double TweenSystem::Now(const Slot& s) const {
    return (s.flags & kRealTime) ? world_->time.unscaledTimeExact : world_->time.timeExact;
}

// ---------------------------------------------------------------- making and ending

uint32_t TweenSystem::Create(TweenKind kind, Transform* transform, const Object* target, const TweenValue& to,
                             float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if ((size_ & kChunkMask) == 0) {
            hot_.push_back(std::make_unique<Slot[]>(kChunkSize));
            cold_.push_back(std::make_unique<Extra[]>(kChunkSize));
        }
        index = size_++;
    }
    Slot& s = SlotAt(index);
    s.createdAt = world_->time.timeExact;
    s.delay = 0;
    s.duration = duration > 0 ? duration : 0;
    s.loops = 1;
    s.kind = kind;
    s.ease = kind >= TweenKind::ShakePosition ? Ease::Linear : kDefaultEase;
    s.loopType = LoopType::Restart;
    s.flags = kAlive;
    s.to = to;
    s.target = transform;
    if (!transform && target) {
        if (auto* c = dynamic_cast<const Component*>(target)) {
            s.target = const_cast<Component*>(c);
            s.flags |= kWatchComponent;
        } else if (auto* go = dynamic_cast<const GameObject*>(target)) {
            s.target = const_cast<GameObject*>(go);
            s.flags |= kWatchObject;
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

void TweenSystem::Link(uint32_t index, int which, const void* key) {
    Extra& x = ExtraAt(index);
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
    ++s.generation;
    --live_;
    ++dead_;
    Unlink(index);
}

bool TweenSystem::TargetGone(const Slot& s) {
    if (s.kind >= TweenKind::Move) return static_cast<const Transform*>(s.target)->gameObject().isDestroyed();
    if (s.flags & kWatchComponent) return static_cast<const Component*>(s.target)->isDestroyed();
    if (s.flags & kWatchObject) return static_cast<const GameObject*>(s.target)->isDestroyed();
    return false;
}

bool TweenSystem::Kill(uint32_t index, uint32_t generation) {
    if (!IsAlive(index, generation)) return false;
    MarkDead(index, SlotAt(index));
    return true;
}

bool TweenSystem::Complete(uint32_t index, uint32_t generation) {
    if (!IsAlive(index, generation)) return false;
    Slot& s = SlotAt(index);
    if (TargetGone(s)) {
        MarkDead(index, s);
        return false;
    }
    if (!(s.flags & kStarted)) Begin(index, s);
    if (s.generation == generation) Finish(index, s);
    return true;
}

void TweenSystem::SetRealTime(uint32_t index, bool realTime) {
    Slot& s = SlotAt(index);
    if (((s.flags & kRealTime) != 0) == realTime) return;
    // Keep the time already run, on the other clock.
    double ran = Now(s) - s.createdAt;
    s.flags = static_cast<uint8_t>(realTime ? (s.flags | kRealTime) : (s.flags & ~kRealTime));
    s.createdAt = Now(s) - ran;
}

void TweenSystem::Finish(uint32_t index, Slot& s) {
    const uint32_t generation = s.generation;
    float e = 1;
    if (s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0) e = 0;
    Apply(index, s, e);
    if (s.generation != generation) return;  // its setter ended it
    Extra& x = ExtraAt(index);
    if (x.onUpdate) {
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

int TweenSystem::KillAll(const void* key) {
    auto it = heads_.find(key);
    if (it == heads_.end()) return 0;
    int n = 0;
    for (uint32_t node = it->second; node != kNoLink;) {
        uint32_t index = node >> 1;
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
        if ((node & 1) == 0) found.emplace_back(node >> 1, SlotAt(node >> 1).generation);
    // The list runs newest first; complete in the order they were made.
    int n = 0;
    for (auto f = found.rbegin(); f != found.rend(); ++f)
        if (Complete(f->first, f->second)) ++n;
    return n;
}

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

void TweenSystem::OnComponentDestroyed(Component& component) { KillKey(static_cast<const Object*>(&component)); }

void TweenSystem::OnObjectDestroyed(GameObject& object) {
    KillKey(static_cast<const Object*>(&object));
    KillKey(&object.transform);
}

// ---------------------------------------------------------------- the update

void TweenSystem::Update() {
    if (updating_) return;
    updating_ = true;
    const double gameNow = world_->time.timeExact;
    const double realNow = world_->time.unscaledTimeExact;
    const size_t n = active_.size();  // tweens made from here on start next frame
    for (size_t k = 0; k < n; ++k) {
        const uint32_t index = active_[k];
        Slot& s = SlotAt(index);
        if (!(s.flags & kAlive)) continue;
        if (s.target && TargetGone(s)) {
            MarkDead(index, s);
            continue;
        }
        double t = ((s.flags & kRealTime) ? realNow : gameNow) - s.createdAt - s.delay;
        if (t + kTimeTolerance < 0) continue;  // still in its delay
        const uint32_t generation = s.generation;
        if (!(s.flags & kStarted)) {
            Begin(index, s);
            if (s.generation != generation) continue;  // its getter ended it
        }
        const double d = s.duration;
        if (s.loops > 0 && t + kTimeTolerance >= d * s.loops) {
            Finish(index, s);
            continue;
        }
        float p = 1;
        if (d > 0) {
            double legs = std::max(0.0, t) / d;
            double leg = std::floor(legs);
            p = static_cast<float>(legs - leg);
            if (s.loopType == LoopType::Yoyo && (static_cast<int64_t>(leg) & 1)) p = 1 - p;
        }
        Apply(index, s, EaseValue(s.ease, p));
        if (s.generation != generation) continue;
        Extra& x = ExtraAt(index);
        if (x.onUpdate) x.onUpdate();
    }
    updating_ = false;
    if (dead_ > 0) Compact();
}

void TweenSystem::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        uint32_t index = active_[r];
        Slot& s = SlotAt(index);
        if (s.flags & kAlive) {
            active_[w++] = index;
            continue;
        }
        s.setter.Reset();
        Extra& x = ExtraAt(index);
        x.getter.Reset();
        x.onComplete = nullptr;
        x.onUpdate = nullptr;
        x.points.clear();
        free_.push_back(index);
    }
    active_.resize(w);
    dead_ = 0;
}

// ---------------------------------------------------------------- values

void TweenSystem::Begin(uint32_t index, Slot& s) {
    s.flags |= kStarted;
    const bool relative = (s.flags & kRelative) != 0;
    Extra& x = ExtraAt(index);
    Transform* t = static_cast<Transform*>(s.target);
    switch (s.kind) {
        case TweenKind::Int:
            x.getter(s.from);
            if (relative) s.to.i[0] += s.from.i[0];
            s.from.i[1] = s.from.i[0];  // the last integer written
            return;
        case TweenKind::Float:
        case TweenKind::Vec2:
        case TweenKind::Vec3:
        case TweenKind::Color:
            x.getter(s.from);
            if (relative)
                for (int c = 0; c < 4; ++c)
                    s.to.f[c] += s.from.f[c];
            return;
        case TweenKind::Move:
            Store(s.from, t->position());
            break;
        case TweenKind::LocalMove:
            Store(s.from, t->localPosition());
            break;
        case TweenKind::MoveY:
            s.from.f[0] = t->position().y;
            break;
        case TweenKind::LocalMoveY:
            s.from.f[0] = t->localPosition().y;
            break;
        case TweenKind::Scale:
            Store(s.from, t->localScale());
            break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
            Store(s.from, s.kind == TweenKind::Rotate ? t->rotation() : t->localRotation());
            // Relative: `to` stays the Euler amount to turn; absolute: the rotation to reach.
            if (!relative) Store(s.to, Quat::Euler(AsVec3(s.to)));
            return;
        case TweenKind::ShakePosition:
            Store(s.from, t->localPosition());
            MakeShakePoints(x, s.duration);
            return;
        case TweenKind::ShakeRotation:
            Store(s.from, t->localRotation());
            MakeShakePoints(x, s.duration);
            return;
        case TweenKind::ShakeScale:
            Store(s.from, t->localScale());
            MakeShakePoints(x, s.duration);
            return;
        case TweenKind::PunchScale:
            Store(s.from, t->localScale());
            MakePunchPoints(x, s.duration);
            return;
    }
    if (relative)
        for (int c = 0; c < 3; ++c)
            s.to.f[c] += s.from.f[c];
}

void TweenSystem::MakeShakePoints(Extra& x, float duration) {
    const int n = Swings(x.vibrato, duration);
    x.points.clear();
    Vec3 dir = RandomDirection(random_);
    for (int i = 0; i < n; ++i) {
        if (i > 0) {
            // Head back the other way, off by up to `randomness` degrees.
            float deviation = random_.Range(-x.randomness, x.randomness);
            dir = TurnAway(-dir, deviation, random_);
        }
        float fade = x.fadeOut ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
        x.points.push_back(Vec3::Scale(dir, x.strength) * fade);
    }
}

void TweenSystem::MakePunchPoints(Extra& x, float duration) {
    const int n = Swings(x.vibrato, duration);
    const float elasticity = Clamp01(x.elasticity);
    x.points.clear();
    for (int i = 0; i < n; ++i) {
        float size = static_cast<float>(n - i) / static_cast<float>(n);
        x.points.push_back(x.strength * (i % 2 == 0 ? size : -size * elasticity));
    }
}

Vec3 TweenSystem::MotionOffset(const Slot& s, const Extra& x, float e) const {
    // The path runs 0, points..., 0 in equal segments, each eased in and out so the
    // motion turns smoothly and never leaves the box of its two ends.
    const int m = static_cast<int>(x.points.size()) + 1;
    if (e <= 0 || e >= 1 || m < 2) return {};
    float pos = e * static_cast<float>(m);
    int seg = std::min(static_cast<int>(pos), m - 1);
    float u = pos - static_cast<float>(seg);
    Vec3 a = seg == 0 ? Vec3{} : x.points[static_cast<size_t>(seg - 1)];
    Vec3 b = seg == m - 1 ? Vec3{} : x.points[static_cast<size_t>(seg)];
    float w = 0.5f - 0.5f * std::cos(kPi * u);
    Vec3 off = a + (b - a) * w;
    if (x.snapping && s.kind == TweenKind::ShakePosition) {
        for (int c = 0; c < 3; ++c) {
            float r = std::round(off[c]);
            if (std::fabs(r) > std::fabs(x.strength[c])) r = std::trunc(off[c]);
            off[c] = r;
        }
    }
    return off;
}

void TweenSystem::Apply(uint32_t index, Slot& s, float e) {
    Transform* t = static_cast<Transform*>(s.target);
    switch (s.kind) {
        case TweenKind::Float: {
            TweenValue v;
            v.f[0] = LerpExact(s.from.f[0], s.to.f[0], e);
            s.setter(v);
            return;
        }
        case TweenKind::Int: {
            const int32_t a = s.from.i[0], b = s.to.i[0];
            int32_t target = b;
            if (e != 1) {
                double exact = a + (static_cast<double>(b) - a) * e;
                target = static_cast<int32_t>(std::lround(exact));
            }
            const uint32_t generation = s.generation;
            // Every integer on the way, in order, even when a frame skips some.
            while (s.from.i[1] != target) {
                s.from.i[1] += s.from.i[1] < target ? 1 : -1;
                TweenValue v;
                v.i[0] = s.from.i[1];
                s.setter(v);
                if (s.generation != generation) return;
            }
            return;
        }
        case TweenKind::Vec2:
        case TweenKind::Vec3:
        case TweenKind::Color: {
            TweenValue v;
            for (int c = 0; c < 4; ++c)
                v.f[c] = LerpExact(s.from.f[c], s.to.f[c], e);
            s.setter(v);
            return;
        }
        case TweenKind::Move:
            t->SetPosition(LerpExact(s.from, s.to, e));
            return;
        case TweenKind::LocalMove:
            t->SetLocalPosition(LerpExact(s.from, s.to, e));
            return;
        case TweenKind::MoveY: {
            Vec3 p = t->position();
            p.y = LerpExact(s.from.f[0], s.to.f[0], e);
            t->SetPosition(p);
            return;
        }
        case TweenKind::LocalMoveY: {
            Vec3 p = t->localPosition();
            p.y = LerpExact(s.from.f[0], s.to.f[0], e);
            t->SetLocalPosition(p);
            return;
        }
        case TweenKind::Scale:
            t->SetLocalScale(LerpExact(s.from, s.to, e));
            return;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            Quat q = (s.flags & kRelative) ? (e == 0 ? AsQuat(s.from) : Quat::Euler(AsVec3(s.to) * e) * AsQuat(s.from))
                                           : QuatAt(AsQuat(s.from), AsQuat(s.to), e);
            if (s.kind == TweenKind::Rotate)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            return;
        }
        case TweenKind::ShakePosition:
        case TweenKind::ShakeScale:
        case TweenKind::ShakeRotation:
        case TweenKind::PunchScale: {
            Vec3 off = MotionOffset(s, ExtraAt(index), e);
            if (s.kind == TweenKind::ShakeRotation) {
                t->SetLocalRotation(off == Vec3{} ? AsQuat(s.from) : AsQuat(s.from) * Quat::Euler(off));
            } else if (s.kind == TweenKind::ShakePosition) {
                t->SetLocalPosition(off == Vec3{} ? AsVec3(s.from) : AsVec3(s.from) + off);
            } else {
                t->SetLocalScale(off == Vec3{} ? AsVec3(s.from) : AsVec3(s.from) + off);
            }
            return;
        }
    }
}

}  // namespace eng
