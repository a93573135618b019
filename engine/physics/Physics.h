#pragma once
// The physics of one world: trigger reports, queries, rigid-body motion and the
// broad phase behind them. Reached as Physics::Of(world); colliders and bodies
// join it by themselves while they are enabled on active objects.
//
// Trigger reports come once per physics step, after every FixedUpdate: enter on
// the first step a pair overlaps, stay on every later one, exit on the first step
// it no longer does (leaves are reported first, then entries, then stays). A pair
// is considered when at least one side is a trigger, the two sit on different
// objects, they are not both static and their layers collide. Every enabled
// component of each object hears of it, with the other side's collider. A collider
// that is disabled, deactivated or destroyed drops its pairs without a report.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/SpatialGrid.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;
class World;

constexpr LayerMask kAllLayers = ~LayerMask{0};
constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << LayerTable::kIgnoreRaycast);

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
};

class Physics : public Subsystem, private TransformWatcher {
public:
    explicit Physics(World& world);
    ~Physics() override;
    static Physics& Of(World& world);

    Vec3 gravity{0, -9.81f, 0};

    // The nearest surface the ray crosses within maxDistance. A collider the ray
    // starts inside is not hit.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kNoLimit,
                 LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kNoLimit, LayerMask mask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider of the mask that touches the sphere, in no particular order.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    // Whether any collider of the mask touches the sphere.
    bool CheckSphere(Vec3 center, float radius, LayerMask mask = kDefaultRaycastLayers,
                     QueryTriggers triggers = QueryTriggers::Collide);

    // Layers whose colliders never pair (trigger reports and character movement).
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Brings every collider up to its transform and fields. Queries and steps do
    // it themselves; it is public for callers that read the broad phase directly.
    // It looks only at colliders whose transform told of a change or that were
    // destroyed since, unless a counted field (Tracked) was written anywhere: then
    // at every collider, once.
    void SyncTransforms();
    // Colliders looked at by syncs so far (for checks: an unchanged collider is
    // not looked at when another one moves).
    size_t syncChecks() const { return syncChecks_; }
    // The finest grid cell edge: about the size of the smallest colliders that
    // move (arrows, enemies); larger colliders go to levels of wider cells.
    void SetCellSize(float size);

    size_t colliderCount() const { return liveCount_; }
    size_t pairCount() const { return pairCount_; }
    // The overlapping pairs as they stood after the last step (for tools and checks).
    std::vector<std::pair<Collider*, Collider*>> CurrentPairs() const;

    void PhysicsStep(World& world, float fixedDelta) override;
    void OnComponentDestroyed(Component& component) override;
    void OnDestroyRequested(Component& component) override;

    static constexpr float kNoLimit = std::numeric_limits<float>::infinity();

    // Called by Collider, Rigidbody and CharacterController.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    // Solid colliders (not triggers, not on `self`'s object, of a layer that
    // collides with `layer`) whose bounds touch `box`, as of the last sync.
    template <class Visit>
    void ForEachSolidNear(const Aabb& box, const GameObject* self, int layer, Visit&& visit);

private:
    enum class PairState : uint8_t { Free, Enter, Stay, Exit };
    struct Pair {
        uint32_t a = 0, b = 0;
        uint32_t genA = 0, genB = 0;
        PairState state = PairState::Free;
    };
    // What the broad phase and the pair tests read, packed apart from the rest so
    // that walking candidates stays within a few cache lines.
    // kBoxExact: an axis-aligned box, which is its own bounds.
    // kStale: listed in stale_, to be looked at by the next sync.
    enum HotFlag : uint8_t { kAlive = 1, kTrigger = 2, kStatic = 4, kDirty = 8, kBoxExact = 16, kStale = 32 };
    struct Hot {
        Aabb bounds;
        const GameObject* object = nullptr;
        uint32_t gen = 0;  // odd while alive; a pair remembers the generations it joined
        uint8_t layer = 0;
        uint8_t flags = 0;
        bool Is(HotFlag f) const { return (flags & f) != 0; }
        void Set(HotFlag f, bool on) { flags = on ? (flags | f) : (flags & ~f); }
    };
    // What every sync compares with the collider, kept apart so that the check
    // of an unchanged collider reads one small entry. Empty for a free slot.
    struct Watch {
        static constexpr uint8_t kMaxFieldBytes = 24;
        const Collider* collider = nullptr;
        const GameObject* object = nullptr;
        const Transform* transform = nullptr;
        uint32_t version = 0;  // of the transform, read after its matrix
        // The flags and the layer as the last refresh read them (the layer as set,
        // before any check, so that one out of range is not refreshed each sync).
        int32_t layer = 0;
        bool isTrigger = false;
        bool isStatic = false;
        // The shape fields of the engine's own collider classes stand side by side
        // from `center` on: they are compared as bytes with the copy taken at the
        // last refresh, without a call. 0 bytes: another class, asked through
        // localShape().
        uint8_t fieldBytes = 0;
        const unsigned char* fields = nullptr;
        unsigned char shadow[kMaxFieldBytes] = {};
        LocalShape local;
    };
    struct Record {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        Transform* transform = nullptr;
        WorldShape shape;
        SpatialGrid::Place place;
        uint32_t watchKey = 0;    // its transform's entry in watched_
        uint32_t layerPlace = 0;  // its place in layerSlots_ of its layer
        struct Link {
            uint32_t pair, other;
        };
        std::vector<Link> pairs;
    };

    // The colliders on one transform, which tells the physics when it may move.
    struct Watched {
        Transform* transform = nullptr;
        std::vector<uint32_t> slots;
    };
    void WorldTransformChanged(uint32_t key) override;
    void WatchTransform(uint32_t slot);
    void UnwatchTransform(uint32_t slot);
    void MarkStale(uint32_t slot);
    void JoinLayer(uint32_t slot);
    void LeaveLayer(uint32_t slot);
    void Check(uint32_t slot);
    static void WatchFields(const Collider& c, Watch& w);
    static bool SameShape(const Watch& w);
    void Purge();
    void RemoveRecord(uint32_t slot);
    void Refresh(uint32_t slot, bool force);
    void UpdatePairs(uint32_t slot);
    // UpdatePairs' query while the grid tests few boxes from one list.
    [[gnu::noinline]] void PairAmongFew(uint32_t slot, uint32_t mark);
    uint32_t NewPair(uint32_t a, uint32_t b);
    void Unlink(uint32_t pairId);
    void DropLink(uint32_t slot, uint32_t pairId);
    void FreePair(uint32_t pairId);
    bool MayPair(const Hot& a, const Hot& b) const;
    bool Live(uint32_t slot, uint32_t gen) const;
    bool HasStayListener(uint32_t slot) const;
    enum class Report { Enter, Stay, Exit };
    void Deliver(uint32_t pairId, Report kind);
    void DeliverSide(uint32_t self, uint32_t selfGen, uint32_t other, uint32_t otherGen, Report kind);
    void IntegrateBodies(float dt);
    bool Accepts(const Hot& h, LayerMask mask, QueryTriggers triggers) const;

    World* world_;
    SpatialGrid grid_;
    std::vector<Record> records_;
    std::vector<Hot> hot_;
    std::vector<Watch> watch_;
    // Partners of the record being paired: marks_[other] == markStamp_, and
    // confirmed_[other] == markStamp_ once it is seen to overlap again.
    std::vector<uint32_t> marks_, confirmed_;
    std::vector<uint32_t> freeSlots_;
    std::vector<uint32_t> pendingRemoval_;
    std::vector<uint32_t> dirty_;
    std::vector<uint32_t> stale_;
    std::vector<uint32_t> candidates_;  // of a short ray
    // The live colliders of each layer: a wide query for a sparse layer (towers
    // looking for enemies across the whole road) tests these instead of walking
    // every cell it reaches.
    std::vector<uint32_t> layerSlots_[32];
    std::vector<Watched> watched_;
    std::vector<uint32_t> freeWatched_;
    uint32_t seenEdits_ = 0;
    bool seenAny_ = false;  // no sync yet: the first looks at everything
    size_t syncChecks_ = 0;
    uint32_t markStamp_ = 0;
    std::vector<Pair> pairs_;
    std::vector<uint32_t> freePairs_;
    std::vector<uint32_t> enters_, exits_;
    size_t pairCount_ = 0;
    size_t liveCount_ = 0;
    bool delivering_ = false;
    uint32_t ignoreLayers_[32] = {};
    std::vector<Rigidbody*> bodies_;
};

template <class Visit>
void Physics::ForEachSolidNear(const Aabb& box, const GameObject* self, int layer, Visit&& visit) {
    // The grid holds live colliders only.
    grid_.QueryKept(
        box,
        [&](uint32_t id) {
            const Hot& h = hot_[id];
            return !h.Is(kTrigger) && h.object != self && !GetIgnoreLayerCollision(layer, h.layer);
        },
        [&](uint32_t id) { visit(*records_[id].collider, records_[id].shape); });
}

}  // namespace eng
