#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace eng {

namespace {

// Whether the segment origin + t dir, t in [0, maxT], meets the box.
bool RayHitsBox(const Aabb& b, Vec3 o, Vec3 d, float maxT) {
    float t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < b.min[i] || o[i] > b.max[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float a = (b.min[i] - o[i]) * inv, c = (b.max[i] - o[i]) * inv;
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

int CheckedLayer(const GameObject& go) {
    if (go.layer >= 0 && go.layer < 32) return go.layer;
    Log::Warning("Collider on " + go.path() + ": layer " + std::to_string(go.layer) +
                 " is outside 0..31; it is treated as layer 0");
    return 0;
}

}  // namespace

Physics::Physics(World& world) : world_(&world) {}

Physics::~Physics() {
    // Colliders outlive their physics only while the world is torn down; they must
    // not call back into it then.
    for (size_t i = 0; i < records_.size(); ++i)
        if (hot_[i].Is(kAlive)) {
            records_[i].transform->SetWatcher(nullptr, 0);
            records_[i].collider->physics_ = nullptr;
            records_[i].collider->slot_ = -1;
        }
    for (Rigidbody* b : bodies_) {
        b->physics_ = nullptr;
        b->index_ = -1;
    }
}

Physics& Physics::Of(World& world) { return world.EnsureSubsystem<Physics>(world); }

// ---------------------------------------------------------------- records

void Physics::Add(Collider& c) {
    if (c.slot_ >= 0) return;
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
        hot_.emplace_back();
        watch_.emplace_back();
        marks_.push_back(0);
        confirmed_.push_back(0);
    }
    Record& r = records_[slot];
    Hot& h = hot_[slot];
    r.collider = &c;
    r.object = &c.gameObject();
    r.transform = &c.transform();
    r.place = {};
    r.pairs.clear();
    h.object = r.object;
    h.gen |= 1u;
    h.layer = static_cast<uint8_t>(CheckedLayer(*r.object));
    h.Set(kAlive, true);
    h.Set(kTrigger, c.isTrigger);
    h.Set(kStatic, r.object->isStatic);
    c.physics_ = this;
    c.slot_ = static_cast<int>(slot);
    ++liveCount_;
    Watch& w = watch_[slot];
    w.collider = &c;
    w.object = r.object;
    w.transform = r.transform;
    WatchFields(c, w);
    // Refresh reads the world transform: from here on its changes are told.
    WatchTransform(slot);
    JoinLayer(slot);
    Refresh(slot, true);
}

void Physics::Remove(Collider& c) {
    if (c.slot_ < 0 || c.physics_ != this) return;
    uint32_t slot = static_cast<uint32_t>(c.slot_);
    c.slot_ = -1;
    c.physics_ = nullptr;
    Record& r = records_[slot];
    Hot& h = hot_[slot];
    h.Set(kAlive, false);
    ++h.gen;
    watch_[slot] = {};
    UnwatchTransform(slot);
    LeaveLayer(slot);
    --liveCount_;
    grid_.Remove(slot, r.place);
    r.place = {};
    pendingRemoval_.push_back(slot);
    // Reports being delivered walk the pair lists; they are cut after the delivery.
    if (!delivering_) Purge();
}

void Physics::Purge() {
    for (uint32_t slot : pendingRemoval_) {
        Record& r = records_[slot];
        for (const Record::Link& link : r.pairs) {
            DropLink(link.other, link.pair);
            FreePair(link.pair);
        }
        r.pairs.clear();
        r.collider = nullptr;
        r.object = nullptr;
        r.transform = nullptr;
        hot_[slot].object = nullptr;
        freeSlots_.push_back(slot);
    }
    pendingRemoval_.clear();
}

namespace {
// The bytes from `first` to the end of `last`, two fields of one object.
struct FieldSpan {
    const unsigned char* from;
    ptrdiff_t bytes;
};
template <class A, class B>
FieldSpan Span(const A& first, const B& last) {
    const auto* from = reinterpret_cast<const unsigned char*>(&first);
    return {from, reinterpret_cast<const unsigned char*>(&last) + sizeof(B) - from};
}

template <class Word>
inline Word Load(const unsigned char* p) {
    Word v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Equal bits over 16, 20 or 24 bytes, in words. Bits rather than ==: a -0 for a 0
// costs one needless refresh, and a NaN no longer refreshes at every sync.
inline bool SameBits(const unsigned char* a, const unsigned char* b, uint8_t n) {
    uint64_t d = (Load<uint64_t>(a) ^ Load<uint64_t>(b)) | (Load<uint64_t>(a + 8) ^ Load<uint64_t>(b + 8));
    if (n == 24)
        d |= Load<uint64_t>(a + 16) ^ Load<uint64_t>(b + 16);
    else if (n == 20)
        d |= Load<uint32_t>(a + 16) ^ Load<uint32_t>(b + 16);
    return d == 0;
}
}  // namespace

void Physics::WatchFields(const Collider& c, Watch& w) {
    FieldSpan span{nullptr, 0};
    const uint32_t id = c.classId();
    if (id == Component::ClassId<BoxCollider>()) {
        const auto& b = static_cast<const BoxCollider&>(c);
        span = Span(b.center, b.size);
    } else if (id == Component::ClassId<SphereCollider>()) {
        const auto& s = static_cast<const SphereCollider&>(c);
        span = Span(s.center, s.radius);
    } else if (id == Component::ClassId<CapsuleCollider>()) {
        const auto& k = static_cast<const CapsuleCollider&>(c);
        span = Span(k.center, k.direction);
    } else if (id == Component::ClassId<CharacterController>()) {
        const auto& k = static_cast<const CharacterController&>(c);
        span = Span(k.center, k.height);
    }
    // SameBits compares 16, 20 or 24 bytes; any other span is asked for by call.
    const bool compared = span.bytes == 16 || span.bytes == 20 || span.bytes == Watch::kMaxFieldBytes;
    w.fields = compared ? span.from : nullptr;
    w.fieldBytes = compared ? static_cast<uint8_t>(span.bytes) : 0;
}

// The collider's shape fields against those of the last refresh: every record is
// checked every sync.
inline bool Physics::SameShape(const Watch& w) {
    if (!w.fieldBytes) return w.collider->localShape() == w.local;
    return SameBits(w.fields, w.shadow, w.fieldBytes);
}

void Physics::Refresh(uint32_t slot, bool force) {
    Record& r = records_[slot];
    Hot& h = hot_[slot];
    Watch& w = watch_[slot];
    const LocalShape local = r.collider->localShape();
    if (w.fieldBytes) std::memcpy(w.shadow, w.fields, w.fieldBytes);
    w.isTrigger = r.collider->isTrigger;
    w.isStatic = r.object->isStatic;
    w.layer = r.object->layer;
    // The stored version was read after the matrix it stands for, so an equal
    // version means an unchanged transform, whose matrix need not be looked at.
    bool moved = force || w.transform->version() != w.version || !(local == w.local);
    if (moved) {
        const Mat4& m = r.transform->localToWorld();
        w.version = r.transform->version();  // after the matrix: reading it may move the version on
        w.local = local;
        r.shape = MakeWorldShape(local, m);
        h.bounds = r.shape.bounds;
        h.Set(kBoxExact, r.shape.kind == ShapeKind::Box && r.shape.axisAligned);
    }
    h.Set(kTrigger, r.collider->isTrigger);
    h.Set(kStatic, r.object->isStatic);
    bool relayered = false;
    if (r.object->layer != h.layer) {
        const auto layer = static_cast<uint8_t>(CheckedLayer(*r.object));
        relayered = layer != h.layer;
        if (relayered) LeaveLayer(slot);
        h.layer = layer;
        if (relayered) JoinLayer(slot);
    }
    // The grid keeps each box's layer bit, so that pairing passes over the layers
    // its own ignores before visiting them.
    if (moved || relayered) r.place = grid_.Move(slot, r.place, r.shape.bounds, uint32_t{1} << h.layer);
    if (!h.Is(kDirty)) {
        h.Set(kDirty, true);
        dirty_.push_back(slot);
    }
}

// ---------------------------------------------------------------- sync

void Physics::WatchTransform(uint32_t slot) {
    Transform& t = *records_[slot].transform;
    TransformWatcher* self = this;
    uint32_t key;
    if (t.watcher() == self) {
        key = t.watchKey();
    } else {
        if (!freeWatched_.empty()) {
            key = freeWatched_.back();
            freeWatched_.pop_back();
        } else {
            key = static_cast<uint32_t>(watched_.size());
            watched_.emplace_back();
        }
        watched_[key].transform = &t;
        t.SetWatcher(self, key);
    }
    watched_[key].slots.push_back(slot);
    records_[slot].watchKey = key;
}

void Physics::UnwatchTransform(uint32_t slot) {
    const uint32_t key = records_[slot].watchKey;
    Watched& entry = watched_[key];
    auto it = std::find(entry.slots.begin(), entry.slots.end(), slot);
    if (it != entry.slots.end()) {
        *it = entry.slots.back();
        entry.slots.pop_back();
    }
    if (!entry.slots.empty()) return;
    entry.transform->SetWatcher(nullptr, 0);
    entry.transform = nullptr;
    freeWatched_.push_back(key);
}

void Physics::JoinLayer(uint32_t slot) {
    auto& list = layerSlots_[hot_[slot].layer];
    records_[slot].layerPlace = static_cast<uint32_t>(list.size());
    list.push_back(slot);
}

void Physics::LeaveLayer(uint32_t slot) {
    auto& list = layerSlots_[hot_[slot].layer];
    const uint32_t at = records_[slot].layerPlace;
    if (at >= list.size() || list[at] != slot) return;
    list[at] = list.back();
    records_[list[at]].layerPlace = at;
    list.pop_back();
}

void Physics::MarkStale(uint32_t slot) {
    Hot& h = hot_[slot];
    if (h.Is(kStale)) return;
    h.Set(kStale, true);
    stale_.push_back(slot);
}

void Physics::WorldTransformChanged(uint32_t key) {
    for (uint32_t slot : watched_[key].slots)
        MarkStale(slot);
}

void Physics::OnDestroyRequested(Component& component) {
    if (Collider* c = component.As<Collider>())
        if (c->physics_ == this && c->slot_ >= 0) MarkStale(static_cast<uint32_t>(c->slot_));
}

// One collider against what its last refresh read.
inline void Physics::Check(uint32_t slot) {
    const Watch& w = watch_[slot];
    const Collider* c = w.collider;
    if (!c) return;
    ++syncChecks_;
    const GameObject* o = w.object;
    // Marked for destruction: gone for physics now, though it is deleted only at
    // the end of the frame.
    if (c->isDestroyed() || o->isDestroyed()) {
        Remove(*records_[slot].collider);
        return;
    }
    if (w.transform->version() != w.version || c->isTrigger != w.isTrigger || o->isStatic != w.isStatic ||
        o->layer != w.layer || !SameShape(w))
        Refresh(slot, false);
}

void Physics::SyncTransforms() {
    if (!delivering_) Purge();
    // Either way the colliders are looked at in the order of their slots, so that
    // the grid and the pairs come out as one pass over all of them would leave them.
    // Neither list grows during the loops (a removal frees its slot later, a
    // refresh tells no watcher).
    if (!seenAny_ || TrackedEdits::count != seenEdits_) {
        seenAny_ = true;
        seenEdits_ = TrackedEdits::count;
        for (uint32_t slot : stale_)
            hot_[slot].Set(kStale, false);
        stale_.clear();
        const uint32_t n = static_cast<uint32_t>(watch_.size());
        for (uint32_t slot = 0; slot < n; ++slot)
            Check(slot);
        return;
    }
    if (stale_.empty()) return;
    const uint32_t n = static_cast<uint32_t>(hot_.size());
    if (stale_.size() * 8 < n) {
        std::sort(stale_.begin(), stale_.end());
        for (uint32_t slot : stale_) {
            hot_[slot].Set(kStale, false);
            Check(slot);
        }
    } else {
        // Much of the world moves (a wave, its arrows): a walk over the flags
        // gives the order without sorting.
        for (uint32_t slot = 0; slot < n; ++slot)
            if (hot_[slot].Is(kStale)) {
                hot_[slot].Set(kStale, false);
                Check(slot);
            }
    }
    stale_.clear();
}

void Physics::SetCellSize(float size) {
    grid_.Reset(size);
    for (uint32_t slot = 0; slot < records_.size(); ++slot) {
        Record& r = records_[slot];
        if (!hot_[slot].Is(kAlive)) continue;
        r.place = grid_.Insert(slot, r.shape.bounds, uint32_t{1} << hot_[slot].layer);
    }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31, got " + std::to_string(a) + " and " +
                     std::to_string(b));
        return;
    }
    uint32_t bitA = uint32_t{1} << a, bitB = uint32_t{1} << b;
    if (ignore) {
        ignoreLayers_[a] |= bitB;
        ignoreLayers_[b] |= bitA;
    } else {
        ignoreLayers_[a] &= ~bitB;
        ignoreLayers_[b] &= ~bitA;
    }
    // Every pair may have changed its mind.
    for (uint32_t slot = 0; slot < records_.size(); ++slot)
        if (hot_[slot].Is(kAlive) && !hot_[slot].Is(kDirty)) {
            hot_[slot].Set(kDirty, true);
            dirty_.push_back(slot);
        }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (ignoreLayers_[a] >> b) & 1u;
}

// ---------------------------------------------------------------- pairs

bool Physics::MayPair(const Hot& a, const Hot& b) const {
    return a.object != b.object && ((a.flags | b.flags) & kTrigger) && !(a.flags & b.flags & kStatic) &&
           !((ignoreLayers_[a.layer] >> b.layer) & 1u);
}

uint32_t Physics::NewPair(uint32_t a, uint32_t b) {
    uint32_t pid;
    if (!freePairs_.empty()) {
        pid = freePairs_.back();
        freePairs_.pop_back();
    } else {
        pid = static_cast<uint32_t>(pairs_.size());
        pairs_.emplace_back();
    }
    Pair& p = pairs_[pid];
    p.a = a;
    p.b = b;
    p.genA = hot_[a].gen;
    p.genB = hot_[b].gen;
    p.state = PairState::Enter;
    records_[a].pairs.push_back({pid, b});
    records_[b].pairs.push_back({pid, a});
    ++pairCount_;
    return pid;
}

void Physics::DropLink(uint32_t slot, uint32_t pid) {
    auto& list = records_[slot].pairs;
    auto it = std::find_if(list.begin(), list.end(), [pid](const Record::Link& l) { return l.pair == pid; });
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

void Physics::Unlink(uint32_t pid) {
    const Pair& p = pairs_[pid];
    DropLink(p.a, pid);
    DropLink(p.b, pid);
}

void Physics::FreePair(uint32_t pid) {
    Pair& p = pairs_[pid];
    if (p.state == PairState::Free) return;
    if (p.state != PairState::Exit) --pairCount_;
    p.state = PairState::Free;
    freePairs_.push_back(pid);
}

void Physics::PairAmongFew(uint32_t i, uint32_t mark) {
    Record& a = records_[i];
    const Hot& ah = hot_[i];
    // Partners are picked out before they are put in the grid's order.
    grid_.QueryKept(
        ah.bounds,
        [&](uint32_t j) {
            const Hot& bh = hot_[j];
            if (j == i || (bh.Is(kDirty) && j < i) || !MayPair(ah, bh)) return false;
            // Bounds that touch are the answer for two axis-aligned boxes.
            return (ah.flags & bh.flags & kBoxExact) || ShapesOverlap(a.shape, records_[j].shape);
        },
        [&](uint32_t j) {
            if (marks_[j] == mark) {
                confirmed_[j] = mark;
            } else {
                enters_.push_back(NewPair(i, j));
            }
        },
        ~ignoreLayers_[ah.layer]);
}

void Physics::UpdatePairs(uint32_t i) {
    Record& a = records_[i];
    const Hot& ah = hot_[i];
    if (++markStamp_ == 0) {
        std::fill(marks_.begin(), marks_.end(), 0);
        std::fill(confirmed_.begin(), confirmed_.end(), 0);
        markStamp_ = 1;
    }
    const uint32_t mark = markStamp_;
    const size_t known = a.pairs.size();
    for (size_t k = 0; k < known; ++k)
        marks_[a.pairs[k].other] = mark;
    // Both sides moved: the lower slot, which went first, has settled the pair.
    // Layers this one ignores are passed over by the grid (MayPair still checks them).
    if (grid_.few()) {
        PairAmongFew(i, mark);
    } else {
        grid_.QueryCells(
            ah.bounds,
            [&](uint32_t j) {
                const Hot& bh = hot_[j];
                if (j == i || (bh.Is(kDirty) && j < i) || !MayPair(ah, bh)) return;
                // Bounds that touch are the answer for two axis-aligned boxes.
                if (!(ah.flags & bh.flags & kBoxExact) && !ShapesOverlap(a.shape, records_[j].shape)) return;
                if (marks_[j] == mark) {
                    confirmed_[j] = mark;
                } else {
                    enters_.push_back(NewPair(i, j));
                }
            },
            ~ignoreLayers_[ah.layer]);
    }
    for (size_t k = 0; k < known; ++k) {
        uint32_t o = a.pairs[k].other;
        if ((hot_[o].Is(kDirty) && o < i) || confirmed_[o] == mark) continue;
        uint32_t pid = a.pairs[k].pair;
        pairs_[pid].state = PairState::Exit;
        --pairCount_;
        exits_.push_back(pid);
    }
}

bool Physics::Live(uint32_t slot, uint32_t gen) const {
    if (hot_[slot].gen != gen) return false;
    const Record& r = records_[slot];
    return !r.collider->isDestroyed() && !r.object->isDestroyed();
}

bool Physics::HasStayListener(uint32_t slot) const {
    const Record& r = records_[slot];
    for (const auto& c : r.object->components())
        if (c.get() != r.collider && (c->hooks() & kHookTriggerStay)) return true;
    return false;
}

void Physics::DeliverSide(uint32_t self, uint32_t selfGen, uint32_t other, uint32_t otherGen, Report kind) {
    GameObject* go = records_[self].object;
    // Handlers may add components (the list grows; the new ones wait for the next
    // report) or end either side (checked before every call).
    const size_t count = go->components().size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = go->components()[i].get();
        if (c == records_[self].collider) continue;  // its handlers are final and empty
        // A class that kept the empty handler: skipped before the liveness checks,
        // which only guard calls.
        if (kind == Report::Stay && !(c->hooks() & kHookTriggerStay)) continue;
        if (!Live(self, selfGen) || !Live(other, otherGen)) return;
        if (c->isDestroyed() || !c->isActiveAndEnabled()) continue;
        Collider& oc = *records_[other].collider;
        switch (kind) {
            case Report::Enter:
                c->OnTriggerEnter(oc);
                break;
            case Report::Stay:
                c->OnTriggerStay(oc);
                break;
            case Report::Exit:
                c->OnTriggerExit(oc);
                break;
        }
    }
}

void Physics::Deliver(uint32_t pid, Report kind) {
    Pair p = pairs_[pid];
    // An object that holds its collider alone has nobody to tell (asked again
    // for the second side: the first side's handlers may add to it).
    if (records_[p.a].object->components().size() > 1) DeliverSide(p.a, p.genA, p.b, p.genB, kind);
    if (records_[p.b].object->components().size() > 1) DeliverSide(p.b, p.genB, p.a, p.genA, kind);
}

void Physics::PhysicsStep(World& /*world*/, float fixedDelta) {
    Purge();
    IntegrateBodies(fixedDelta);
    SyncTransforms();
    // A sync lists what it refreshes in slot order: mostly sorted already.
    if (!std::is_sorted(dirty_.begin(), dirty_.end())) std::sort(dirty_.begin(), dirty_.end());
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
    for (uint32_t slot : dirty_)
        if (hot_[slot].Is(kAlive)) UpdatePairs(slot);
    for (uint32_t slot : dirty_)
        hot_[slot].Set(kDirty, false);
    dirty_.clear();
    for (uint32_t pid : exits_)
        Unlink(pid);

    delivering_ = true;
    for (uint32_t pid : exits_)
        Deliver(pid, Report::Exit);
    for (uint32_t pid : enters_)
        Deliver(pid, Report::Enter);
    // Stays go object by object, so that each object's components stay in cache
    // for all its partners. The pair lists do not change during the delivery.
    const uint32_t slotTotal = static_cast<uint32_t>(records_.size());
    for (uint32_t self = 0; self < slotTotal; ++self) {
        const uint32_t selfGen = hot_[self].gen;
        if (!(selfGen & 1u) || records_[self].pairs.empty() || !HasStayListener(self)) continue;
        for (size_t k = 0; k < records_[self].pairs.size(); ++k) {
            const Pair& p = pairs_[records_[self].pairs[k].pair];
            if (p.state != PairState::Stay) continue;
            if (p.a == self) {
                if (p.genA == selfGen) DeliverSide(self, selfGen, p.b, p.genB, Report::Stay);
            } else if (p.genB == selfGen) {
                DeliverSide(self, selfGen, p.a, p.genA, Report::Stay);
            }
        }
    }
    delivering_ = false;

    for (uint32_t pid : exits_)
        FreePair(pid);
    for (uint32_t pid : enters_)
        if (pairs_[pid].state == PairState::Enter) pairs_[pid].state = PairState::Stay;
    exits_.clear();
    enters_.clear();
    Purge();
}

std::vector<std::pair<Collider*, Collider*>> Physics::CurrentPairs() const {
    std::vector<std::pair<Collider*, Collider*>> out;
    for (const Pair& p : pairs_)
        if ((p.state == PairState::Enter || p.state == PairState::Stay) && Live(p.a, p.genA) && Live(p.b, p.genB))
            out.emplace_back(records_[p.a].collider, records_[p.b].collider);
    return out;
}

void Physics::OnComponentDestroyed(Component& component) {
    if (Collider* c = component.As<Collider>()) {
        Remove(*c);
    } else if (Rigidbody* b = component.As<Rigidbody>()) {
        Remove(*b);
    }
}

// ---------------------------------------------------------------- bodies

void Physics::Add(Rigidbody& body) {
    if (body.index_ >= 0) return;
    body.physics_ = this;
    body.index_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&body);
}

void Physics::Remove(Rigidbody& body) {
    if (body.index_ < 0 || body.physics_ != this) return;
    size_t i = static_cast<size_t>(body.index_);
    bodies_[i] = bodies_.back();
    bodies_[i]->index_ = static_cast<int>(i);
    bodies_.pop_back();
    body.index_ = -1;
    body.physics_ = nullptr;
}

void Physics::IntegrateBodies(float dt) {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        if (!b->isDestroyed() && !b->gameObject().isDestroyed()) b->Integrate(dt, gravity);
    }
}

// ---------------------------------------------------------------- queries

bool Physics::Accepts(const Hot& h, LayerMask mask, QueryTriggers triggers) const {
    return h.Is(kAlive) && ((mask >> h.layer) & 1u) && (!h.Is(kTrigger) || triggers == QueryTriggers::Collide);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
    Vec3 dir = direction.Normalized();
    if (dir.SqrLength() == 0 || !(maxDistance >= 0)) return false;
    SyncTransforms();
    // A long ray: a pass over every collider's bounds beats walking grid cells
    // along it. A short one (the ground under a character) takes the colliders the
    // grid has around it, in the order of their slots as the pass meets them, so
    // that of two hits at one distance the same one wins.
    candidates_.clear();
    bool all = true;
    if (maxDistance < kNoLimit) {
        const Vec3 end = origin + dir * maxDistance;
        const Aabb reach{{std::min(origin.x, end.x), std::min(origin.y, end.y), std::min(origin.z, end.z)},
                         {std::max(origin.x, end.x), std::max(origin.y, end.y), std::max(origin.z, end.z)}};
        if (grid_.CellsReached(reach) * 4 < liveCount_) {
            all = false;
            grid_.Query(
                reach, [&](uint32_t id) { candidates_.push_back(id); }, mask);
            std::sort(candidates_.begin(), candidates_.end());
        }
    }
    float best = maxDistance;
    bool found = false;
    const size_t n = all ? records_.size() : candidates_.size();
    for (size_t k = 0; k < n; ++k) {
        const size_t i = all ? k : candidates_[k];
        if (!Accepts(hot_[i], mask, triggers) || !RayHitsBox(hot_[i].bounds, origin, dir, best)) continue;
        const Record& r = records_[i];
        float distance;
        Vec3 normal;
        if (RayShape(r.shape, origin, dir, best, distance, normal) && (!found || distance < best)) {
            found = true;
            best = distance;
            hit.collider = r.collider;
            hit.distance = distance;
            hit.normal = normal;
            hit.point = origin + dir * distance;
        }
    }
    return found;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (!(radius >= 0)) return out;
    SyncTransforms();
    WorldShape sphere;
    sphere.kind = ShapeKind::Sphere;
    sphere.p0 = sphere.p1 = sphere.center = center;
    sphere.radius = radius;
    sphere.bounds = {center - Vec3{radius, radius, radius}, center + Vec3{radius, radius, radius}};
    size_t members = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((mask >> layer) & 1u) members += layerSlots_[layer].size();
    if (members < grid_.CellsReached(sphere.bounds)) {
        // Fewer colliders of the mask's layers than cells to walk: each is tested.
        for (int layer = 0; layer < 32; ++layer) {
            if (!((mask >> layer) & 1u)) continue;
            for (uint32_t id : layerSlots_[layer]) {
                const Hot& h = hot_[id];
                if (h.bounds.min.x <= sphere.bounds.max.x && h.bounds.max.x >= sphere.bounds.min.x &&
                    h.bounds.min.z <= sphere.bounds.max.z && h.bounds.max.z >= sphere.bounds.min.z &&
                    h.bounds.min.y <= sphere.bounds.max.y && h.bounds.max.y >= sphere.bounds.min.y &&
                    Accepts(h, mask, triggers) && ShapesOverlap(sphere, records_[id].shape))
                    out.push_back(records_[id].collider);
            }
        }
        return out;
    }
    grid_.Query(
        sphere.bounds,
        [&](uint32_t id) {
            if (Accepts(hot_[id], mask, triggers) && ShapesOverlap(sphere, records_[id].shape))
                out.push_back(records_[id].collider);
        },
        mask);
    return out;
}

bool Physics::CheckSphere(Vec3 center, float radius, LayerMask mask, QueryTriggers triggers) {
    return !OverlapSphere(center, radius, mask, triggers).empty();
}

}  // namespace eng
