// Trigger overlaps of moving objects: our physics step against a general-purpose
// physics library's collision world (dynamic-tree broad phase, set up as its
// documentation advises for objects that move: deferred tree updates, and no
// ghost pair callback, whose per-object lists nothing here reads), fed the same
// moves.
//   trigger boxes: 1,024 boxes with half-extents 2 to 4 in a 50-unit cube, 10 %,
//     50 % or 90 % of them moved each step (the argument);
//   game scene: zones and tower ranges (radius 40 and 46, as the game's towers,
//     each covering the whole road) standing still, enemies (capsules) walking a
//     loop, arrows (boxes turned along their flight) crowding the ten leading
//     enemies, as every tower shoots the oldest enemy in range; arrows never pair
//     with one another (their layer ignores itself on both sides). Both sides find
//     the exact overlaps (the library's narrow phase) and tell each object's
//     listener of enters, stays and exits.
// The program first checks that both find the same pairs at every step of a
// replay: the boxes exactly, the game scene (spheres, capsules, turned boxes) but
// for pairs that only touch (the library's shapes are approximated within a
// small margin). Then it times one step of each, both sides interleaved, and
// checks that the timed runs still found the same number of pairs.
// Run: build/physics/bench/bench_physics   (build type Release)
// Instructions, which a busy machine does not change: bench/physics-counts, which
// runs `bench_physics --count SCENE SIDE` under callgrind.

#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace {

using eng::Vec3;

constexpr int kBoxes = 1024;
constexpr float kCube = 50;
constexpr int kStreamSteps = 2000;
constexpr int kCheckSteps = 300;

struct Move {
    int box;
    Vec3 position;
};

struct Stream {
    std::vector<Vec3> start;
    std::vector<Vec3> halfExtents;
    std::vector<std::vector<Move>> steps;
};

// Each step `percent` of the boxes drift by up to half a unit per axis (a walk,
// staying in the cube); one move in twenty is a jump anywhere.
Stream MakeStream(int percent) {
    {
        Stream s;
        std::mt19937 rng(12345);
        std::uniform_real_distribution<float> inCube(0, kCube), half(2, 4), drift(-0.5f, 0.5f), unit(0, 1);
        for (int i = 0; i < kBoxes; ++i) {
            s.start.push_back({inCube(rng), inCube(rng), inCube(rng)});
            s.halfExtents.push_back({half(rng), half(rng), half(rng)});
        }
        std::vector<Vec3> at = s.start;
        std::vector<int> order(kBoxes);
        for (int i = 0; i < kBoxes; ++i)
            order[static_cast<size_t>(i)] = i;
        for (int step = 0; step < kStreamSteps; ++step) {
            std::shuffle(order.begin(), order.end(), rng);
            std::vector<Move> moves;
            for (int k = 0; k < kBoxes * percent / 100; ++k) {
                int b = order[static_cast<size_t>(k)];
                Vec3& p = at[static_cast<size_t>(b)];
                if (unit(rng) < 0.05f)
                    p = {inCube(rng), inCube(rng), inCube(rng)};
                else
                    p = {std::clamp(p.x + drift(rng), 0.0f, kCube), std::clamp(p.y + drift(rng), 0.0f, kCube),
                         std::clamp(p.z + drift(rng), 0.0f, kCube)};
                moves.push_back({b, p});
            }
            s.steps.push_back(std::move(moves));
        }
        return s;
    }
}

const Stream& TheStream(int percent) {
    static const Stream ten = MakeStream(10), half = MakeStream(50), most = MakeStream(90);
    return percent <= 10 ? ten : percent <= 50 ? half : most;
}

using PairList = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------- ours

struct Ours {
    eng::World world;
    eng::Physics& physics = eng::Physics::Of(world);
    std::vector<eng::GameObject*> objects;
    const Stream& stream;
    int next = 0;

    explicit Ours(int percent) : stream(TheStream(percent)) {
        const Stream& s = stream;
        for (int i = 0; i < kBoxes; ++i) {
            eng::GameObject* go = world.CreateObject("Box");
            go->transform.SetPosition(s.start[static_cast<size_t>(i)]);
            auto* box = go->AddComponent<eng::BoxCollider>();
            box->size = s.halfExtents[static_cast<size_t>(i)] * 2;
            box->isTrigger = true;
            objects.push_back(go);
        }
        physics.PhysicsStep(world, 0.02f);
    }
    void Step() {
        for (const Move& m : stream.steps[static_cast<size_t>(next)])
            objects[static_cast<size_t>(m.box)]->transform.SetPosition(m.position);
        next = (next + 1) % kStreamSteps;
        physics.PhysicsStep(world, 0.02f);
    }
    PairList Pairs() const {
        PairList out;
        for (auto [a, b] : physics.CurrentPairs()) {
            auto ia = static_cast<int>(std::find(objects.begin(), objects.end(), &a->gameObject()) - objects.begin());
            auto ib = static_cast<int>(std::find(objects.begin(), objects.end(), &b->gameObject()) - objects.begin());
            out.emplace_back(std::min(ia, ib), std::max(ia, ib));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// ---------------------------------------------------------------- theirs

// Ghost objects in a collision world over the dynamic-tree broad phase. The tree
// pairs fattened boxes, so a step ends with the exact-box filter that trigger
// reports need (our step does the same work in its narrow phase).
struct Theirs {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btGhostObject>> ghosts;
    const Stream& stream;
    int next = 0;
    size_t overlaps = 0;

    explicit Theirs(int percent) : stream(TheStream(percent)) {
        // Proxy boxes are normally widened by the contact threshold; triggers want the boxes themselves.
        gContactBreakingThreshold = 0;
        // Moved proxies are re-inserted into the tree as a batch in the pair update
        // rather than one by one as they move: the library's setting for scenes
        // where many objects move.
        broadphase.m_deferedcollide = true;
        world = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &configuration);
        world->setForceUpdateAllAabbs(false);
        const Stream& s = stream;
        for (int i = 0; i < kBoxes; ++i) {
            Vec3 h = s.halfExtents[static_cast<size_t>(i)];
            Vec3 p = s.start[static_cast<size_t>(i)];
            auto shape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
            auto ghost = std::make_unique<btGhostObject>();
            ghost->setCollisionShape(shape.get());
            ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            ghost->setUserIndex(i);
            world->addCollisionObject(ghost.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter);
            shapes.push_back(std::move(shape));
            ghosts.push_back(std::move(ghost));
        }
        broadphase.calculateOverlappingPairs(&dispatcher);
    }
    ~Theirs() {
        for (auto& g : ghosts)
            world->removeCollisionObject(g.get());
        world.reset();
    }
    Theirs(const Theirs&) = delete;
    Theirs& operator=(const Theirs&) = delete;
    void Step() {
        for (const Move& m : stream.steps[static_cast<size_t>(next)]) {
            btGhostObject* g = ghosts[static_cast<size_t>(m.box)].get();
            g->getWorldTransform().setOrigin(btVector3(m.position.x, m.position.y, m.position.z));
            world->updateSingleAabb(g);
        }
        next = (next + 1) % kStreamSteps;
        broadphase.calculateOverlappingPairs(&dispatcher);
        overlaps = 0;
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            if (ExactOverlap(pairs[i])) ++overlaps;
    }
    static bool ExactOverlap(const btBroadphasePair& p) {
        return TestAabbAgainstAabb2(p.m_pProxy0->m_aabbMin, p.m_pProxy0->m_aabbMax, p.m_pProxy1->m_aabbMin,
                                    p.m_pProxy1->m_aabbMax);
    }
    PairList Pairs() {
        PairList out;
        btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            if (!ExactOverlap(pairs[i])) continue;
            int a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserIndex();
            int b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserIndex();
            out.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Both sides in one loop, in alternating rounds of a few steps, so that a busy
// machine slows both alike and the ratio holds. The ratio printed at the end
// comes from the last run of this one.
double gOursMicros = 0, gTheirsMicros = 0;

void BM_TriggerBoxes_Interleaved(benchmark::State& state) {
    const int percent = static_cast<int>(state.range(0));
    Ours ours(percent);
    Theirs theirs(percent);
    for (int i = 0; i < 50; ++i) {
        ours.Step();  // past the first settling steps
        theirs.Step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    int64_t steps = 0;
    for (auto _ : state) {
        constexpr int kRound = 10;
        auto t0 = Clock::now();
        for (int i = 0; i < kRound; ++i)
            ours.Step();
        auto t1 = Clock::now();
        for (int i = 0; i < kRound; ++i)
            theirs.Step();
        auto t2 = Clock::now();
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        steps += kRound;
    }
    // Both sides stand at the same step of the replay: the same pairs, or the
    // figures compare different work.
    const PairList a = ours.Pairs(), b = theirs.Pairs();
    if (a != b) state.SkipWithError("the two sides found different pairs in the timed run");
    state.counters["pairs"] = static_cast<double>(a.size());
    double oursMicros = std::chrono::duration<double, std::micro>(oursTime).count() / static_cast<double>(steps);
    double theirsMicros = std::chrono::duration<double, std::micro>(theirsTime).count() / static_cast<double>(steps);
    if (percent == 10) gOursMicros = oursMicros, gTheirsMicros = theirsMicros;
    state.counters["ours_us"] = oursMicros;
    state.counters["theirs_us"] = theirsMicros;
    state.counters["ratio"] = oursMicros / theirsMicros;
}

template <class System>
void TimeSteps(benchmark::State& state) {
    System system(static_cast<int>(state.range(0)));
    for (int i = 0; i < 50; ++i)
        system.Step();
    for (auto _ : state)
        system.Step();
}

void BM_TriggerBoxes_Ours(benchmark::State& state) { TimeSteps<Ours>(state); }
void BM_TriggerBoxes_Dbvt(benchmark::State& state) { TimeSteps<Theirs>(state); }
BENCHMARK(BM_TriggerBoxes_Ours)->Unit(benchmark::kMicrosecond)->Arg(10)->Arg(50)->Arg(90);
BENCHMARK(BM_TriggerBoxes_Dbvt)->Unit(benchmark::kMicrosecond)->Arg(10)->Arg(50)->Arg(90);
BENCHMARK(BM_TriggerBoxes_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Arg(10)->Arg(50)->Arg(90);

// ---------------------------------------------------------------- the game's shape

// 30 zones and 10 tower ranges (radius 40 or 46) standing still, 100 enemies
// walking along a loop through the village, 200 arrows flying at the ten leading
// enemies, turned along their flight; every enemy and arrow moves every step. The
// poses are made once, so that both sides are fed the same ones.
struct GameThing {
    enum Kind { Box, Sphere, Capsule } kind;
    Vec3 size;  // a box's full size
    float radius = 0, height = 0;
    bool still = false;
    int layer = 0;
};
struct Pose {
    Vec3 position;
    eng::Quat rotation;
};
struct GameScript {
    std::vector<GameThing> things;
    std::vector<Pose> start;
    std::vector<std::vector<std::pair<int, Pose>>> steps;  // the moving things' poses
};

constexpr int kGameSteps = 1000;
constexpr int kArrowLayer = 8;
constexpr int kLeading = 10;  // the enemies the arrows fly at

const GameScript& TheGameScript() {
    static const GameScript script = [] {
        GameScript g;
        std::mt19937 rng(99);
        std::uniform_real_distribution<float> map(-30, 30), unit(0, 1);
        auto add = [&](GameThing t, Vec3 p) {
            g.things.push_back(t);
            g.start.push_back({p, {}});
        };
        for (int i = 0; i < 30; ++i)
            add({GameThing::Box, {3, 2, 3}, 0, 0, true, 0}, {map(rng), 0, map(rng)});
        for (int i = 0; i < 10; ++i)
            add({GameThing::Sphere, {}, i % 2 ? 46.0f : 40.0f, 0, true, 0}, {map(rng), 0, map(rng)});
        const int firstEnemy = static_cast<int>(g.things.size());
        std::vector<float> phase;
        for (int i = 0; i < 100; ++i) {
            add({GameThing::Capsule, {}, 0.4f, 1.6f, false, 7}, {});
            phase.push_back(unit(rng) * 6.2832f);
        }
        const int firstArrow = static_cast<int>(g.things.size());
        for (int i = 0; i < 200; ++i)
            add({GameThing::Box, {0.1f, 0.1f, 0.8f}, 0, 0, false, kArrowLayer}, {map(rng), 1, map(rng)});
        std::vector<Pose> at = g.start;
        float t = 0;
        for (int step = 0; step < kGameSteps; ++step) {
            t += 0.02f;
            std::vector<std::pair<int, Pose>> moves;
            for (int i = 0; i < 100; ++i) {
                float a = phase[static_cast<size_t>(i)] + t * 0.2f;
                at[static_cast<size_t>(firstEnemy + i)].position = {25 * std::cos(a), 0.8f, 25 * std::sin(a)};
                moves.push_back({firstEnemy + i, at[static_cast<size_t>(firstEnemy + i)]});
            }
            for (int i = 0; i < 200; ++i) {
                Pose& arrow = at[static_cast<size_t>(firstArrow + i)];
                Vec3 to = at[static_cast<size_t>(firstEnemy + i % kLeading)].position - arrow.position;
                float d = to.Length();
                if (d < 0.3f) {
                    arrow.position = {map(rng), 6, map(rng)};  // a fresh arrow from a tower
                } else {
                    arrow.rotation = eng::Quat::LookRotation(to, Vec3::Up());
                    arrow.position = arrow.position + to * (std::min(0.4f, d) / d);
                }
                moves.push_back({firstArrow + i, arrow});
            }
            g.steps.push_back(std::move(moves));
        }
        return g;
    }();
    return script;
}

// Every object has a listener that counts what it hears.
class Counter : public eng::Component {
public:
    int heard = 0;
    void OnTriggerEnter(eng::Collider&) override { ++heard; }
    void OnTriggerStay(eng::Collider&) override { ++heard; }
    void OnTriggerExit(eng::Collider&) override { ++heard; }
};

struct OursGame {
    eng::World world;
    eng::Physics& physics = eng::Physics::Of(world);
    std::vector<eng::GameObject*> objects;
    int next = 0;

    OursGame() {
        const GameScript& g = TheGameScript();
        for (size_t i = 0; i < g.things.size(); ++i) {
            const GameThing& t = g.things[i];
            eng::GameObject* go = world.CreateObject("Thing");
            go->isStatic = t.still;
            go->layer = t.layer;
            go->transform.SetPosition(g.start[i].position);
            go->transform.SetRotation(g.start[i].rotation);
            eng::Collider* c = nullptr;
            if (t.kind == GameThing::Box) {
                auto* box = go->AddComponent<eng::BoxCollider>();
                box->size = t.size;
                c = box;
            } else if (t.kind == GameThing::Sphere) {
                auto* sphere = go->AddComponent<eng::SphereCollider>();
                sphere->radius = t.radius;
                c = sphere;
            } else {
                auto* capsule = go->AddComponent<eng::CapsuleCollider>();
                capsule->radius = t.radius;
                capsule->height = t.height;
                c = capsule;
            }
            c->isTrigger = true;
            go->AddComponent<Counter>();
            objects.push_back(go);
        }
        physics.IgnoreLayerCollision(kArrowLayer, kArrowLayer);
        physics.PhysicsStep(world, 0.02f);
    }
    void Step() {
        for (const auto& [i, pose] : TheGameScript().steps[static_cast<size_t>(next)]) {
            eng::Transform& t = objects[static_cast<size_t>(i)]->transform;
            t.SetPosition(pose.position);
            t.SetRotation(pose.rotation);
        }
        next = (next + 1) % kGameSteps;
        physics.PhysicsStep(world, 0.02f);
    }
    PairList Pairs() const {
        PairList out;
        for (auto [a, b] : physics.CurrentPairs()) {
            auto ia = static_cast<int>(std::find(objects.begin(), objects.end(), &a->gameObject()) - objects.begin());
            auto ib = static_cast<int>(std::find(objects.begin(), objects.end(), &b->gameObject()) - objects.begin());
            out.emplace_back(std::min(ia, ib), std::max(ia, ib));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The same things as the library's collision objects; a step runs its whole
// collision detection (bounds, broad phase, narrow phase) and tells the listeners
// of enters, stays and exits from the sorted pairs of this step and the last.
struct TheirsGame {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<int> heard;
    PairList now, before;
    int next = 0;

    static constexpr int kArrowGroup = 64;  // past the library's own groups
    static btTransform ToBullet(const Pose& p) {
        return btTransform(btQuaternion(p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w),
                           btVector3(p.position.x, p.position.y, p.position.z));
    }
    TheirsGame() {
        // Above 0: a manifold drops every point that drifts by more than this, and at
        // 0 rounding alone drops them. Only points that overlap are counted.
        gContactBreakingThreshold = 0.001f;
        broadphase.m_deferedcollide = true;
        world = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &configuration);
        world->setForceUpdateAllAabbs(false);
        const GameScript& g = TheGameScript();
        for (size_t i = 0; i < g.things.size(); ++i) {
            const GameThing& t = g.things[i];
            std::unique_ptr<btCollisionShape> shape;
            if (t.kind == GameThing::Box)
                shape = std::make_unique<btBoxShape>(btVector3(t.size.x / 2, t.size.y / 2, t.size.z / 2));
            else if (t.kind == GameThing::Sphere)
                shape = std::make_unique<btSphereShape>(t.radius);
            else
                shape = std::make_unique<btCapsuleShape>(t.radius, t.height - 2 * t.radius);  // caps excluded
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(shape.get());
            object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                      (t.still ? btCollisionObject::CF_STATIC_OBJECT : 0));
            if (t.still) object->setActivationState(ISLAND_SLEEPING);  // bounds not updated every step
            object->setWorldTransform(ToBullet(g.start[i]));
            object->setUserIndex(static_cast<int>(i));
            // Arrows in a group of their own that their mask leaves out.
            const int group = t.layer == kArrowLayer ? kArrowGroup : btBroadphaseProxy::SensorTrigger;
            const int mask =
                t.layer == kArrowLayer ? btBroadphaseProxy::AllFilter & ~kArrowGroup : btBroadphaseProxy::AllFilter;
            world->addCollisionObject(object.get(), group, mask);
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(object));
        }
        heard.assign(objects.size(), 0);
        world->performDiscreteCollisionDetection();
    }
    ~TheirsGame() {
        for (auto& o : objects)
            world->removeCollisionObject(o.get());
        world.reset();
    }
    TheirsGame(const TheirsGame&) = delete;
    TheirsGame& operator=(const TheirsGame&) = delete;
    void Step() {
        for (const auto& [i, pose] : TheGameScript().steps[static_cast<size_t>(next)])
            objects[static_cast<size_t>(i)]->setWorldTransform(ToBullet(pose));
        next = (next + 1) % kGameSteps;
        world->performDiscreteCollisionDetection();
        std::swap(now, before);
        now.clear();
        for (int m = 0; m < dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            bool overlap = false;
            for (int c = 0; c < manifold->getNumContacts(); ++c)
                overlap = overlap || manifold->getContactPoint(c).getDistance() <= 0;
            if (!overlap) continue;
            int a = manifold->getBody0()->getUserIndex(), b = manifold->getBody1()->getUserIndex();
            now.emplace_back(std::min(a, b), std::max(a, b));
        }
        std::sort(now.begin(), now.end());
        // Enters and stays from this step's pairs, exits from the last step's.
        for (auto [a, b] : now)
            ++heard[static_cast<size_t>(a)], ++heard[static_cast<size_t>(b)];
        for (auto p : before)
            if (!std::binary_search(now.begin(), now.end(), p))
                ++heard[static_cast<size_t>(p.first)], ++heard[static_cast<size_t>(p.second)];
    }
    // How far apart the two are (negative: how deep they overlap), as the library
    // measures it, looked for within `reach`; `reach` itself when farther.
    float Separation(int a, int b, float reach) {
        struct Nearest : btCollisionWorld::ContactResultCallback {
            float distance;
            explicit Nearest(float r) : distance(r) { m_closestDistanceThreshold = r; }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                distance = std::min(distance, static_cast<float>(cp.getDistance()));
                return 0;
            }
        } nearest(reach);
        world->contactPairTest(objects[static_cast<size_t>(a)].get(), objects[static_cast<size_t>(b)].get(), nearest);
        return nearest.distance;
    }
};

// The pairs only one side found at this step, each no more than touching (within
// `kTouch`, the margin of the library's convex shapes): how many; -1 (and a line
// saying which) when one is farther inside.
constexpr float kTouch = 0.02f;
int GamePairsDisagree(const OursGame& ours, TheirsGame& theirs, int step) {
    PairList a = ours.Pairs(), b = theirs.now, onlyOne;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(onlyOne));
    for (auto [x, y] : onlyOne) {
        float d = theirs.Separation(x, y, 2 * kTouch);
        if (std::fabs(d) > kTouch) {
            std::fprintf(stderr, "game scene step %d: objects %d and %d are %.3f apart, found by %s only\n", step, x, y,
                         d, std::binary_search(a.begin(), a.end(), std::make_pair(x, y)) ? "ours" : "theirs");
            return -1;
        }
    }
    return static_cast<int>(onlyOne.size());
}

double gGameOurs = 0, gGameTheirs = 0;

void BM_GameScene_Interleaved(benchmark::State& state) {
    OursGame ours;
    TheirsGame theirs;
    for (int i = 0; i < 50; ++i) {
        ours.Step();
        theirs.Step();
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    int64_t steps = 0;
    for (auto _ : state) {
        constexpr int kRound = 10;
        auto t0 = Clock::now();
        for (int i = 0; i < kRound; ++i)
            ours.Step();
        auto t1 = Clock::now();
        for (int i = 0; i < kRound; ++i)
            theirs.Step();
        auto t2 = Clock::now();
        oursTime += t1 - t0;
        theirsTime += t2 - t1;
        steps += kRound;
    }
    gGameOurs = std::chrono::duration<double, std::micro>(oursTime).count() / static_cast<double>(steps);
    gGameTheirs = std::chrono::duration<double, std::micro>(theirsTime).count() / static_cast<double>(steps);
    state.counters["ours_us"] = gGameOurs;
    state.counters["theirs_us"] = gGameTheirs;
    state.counters["ratio"] = gGameOurs / gGameTheirs;
    const int apart = GamePairsDisagree(ours, theirs, -1);
    if (apart < 0) state.SkipWithError("the two sides found different pairs in the timed run");
    state.counters["pairs"] = static_cast<double>(ours.physics.pairCount());
    state.counters["pairs_theirs"] = static_cast<double>(theirs.now.size());
}
BENCHMARK(BM_GameScene_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Spheres, capsules and turned boxes over a replay: a pair only one side finds
// must be one whose shapes no more than touch (within `kTouch`, the margin of the
// library's convex shapes).
bool GamePairsAgreeOverAReplay() {
    OursGame ours;
    TheirsGame theirs;
    size_t total = 0, touching = 0;
    for (int step = 0; step < kCheckSteps; ++step) {
        ours.Step();
        theirs.Step();
        const int apart = GamePairsDisagree(ours, theirs, step);
        if (apart < 0) return false;
        touching += static_cast<size_t>(apart);
        total += ours.physics.pairCount();
    }
    std::printf(
        "Game scene: the same pairs at every step of a %d-step replay (%.0f pairs a step on average; %zu "
        "found by one side only, all touching within %.2f)\n",
        kCheckSteps, static_cast<double>(total) / kCheckSteps, touching, kTouch);
    return true;
}

bool SamePairsOverAReplay(int percent) {
    Ours ours(percent);
    Theirs theirs(percent);
    size_t total = 0;
    for (int step = 0; step <= kCheckSteps; ++step) {
        PairList a = ours.Pairs(), b = theirs.Pairs();
        if (a != b) {
            std::fprintf(stderr, "step %d: ours found %zu overlapping pairs, the dynamic tree %zu\n", step, a.size(),
                         b.size());
            return false;
        }
        total += a.size();
        ours.Step();
        theirs.Step();
    }
    std::printf(
        "Trigger boxes, %d %% moved: the same pairs at every step of a %d-step replay (%.0f pairs a step on "
        "average)\n",
        percent, kCheckSteps, static_cast<double>(total) / (kCheckSteps + 1));
    return true;
}

// The counted part of a --count run (bench/physics-counts toggles the counter
// on this function alone).
template <class System>
[[gnu::noinline]] void MeasuredSteps(System& system, int steps) {
    for (int i = 0; i < steps; ++i)
        system.Step();
}

template <class System, class... Args>
size_t CountSteps(int steps, Args... args) {
    System system(args...);
    for (int i = 0; i < 50; ++i)
        system.Step();  // past the first settling steps, as the timed runs
    MeasuredSteps(system, steps);
    if constexpr (std::is_same_v<System, TheirsGame>)
        return system.now.size();
    else
        return system.Pairs().size();
}

// --count SCENE SIDE [STEPS]: SCENE boxes10, boxes50, boxes90 or game; SIDE ours
// or theirs. Prints the steps and the pairs found at the last one.
int CountMain(int argc, char** argv) {
    const std::string scene = argv[2], side = argv[3];
    const int steps = argc >= 5 ? std::atoi(argv[4]) : 200;
    const bool ours = side == "ours";
    if (!ours && side != "theirs") {
        std::fprintf(stderr, "bench_physics: --count SCENE ours|theirs, not %s\n", side.c_str());
        return 2;
    }
    size_t pairs = 0;
    if (scene == "game") {
        pairs = ours ? CountSteps<OursGame>(steps) : CountSteps<TheirsGame>(steps);
    } else if (scene == "boxes10" || scene == "boxes50" || scene == "boxes90") {
        const int percent = std::atoi(scene.c_str() + 5);
        pairs = ours ? CountSteps<Ours>(steps, percent) : CountSteps<Theirs>(steps, percent);
    } else {
        std::fprintf(stderr, "bench_physics: --count takes boxes10, boxes50, boxes90 or game, not %s\n", scene.c_str());
        return 2;
    }
    std::printf("steps %d\npairs %zu\n", steps, pairs);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--count") return CountMain(argc, argv);
    for (int percent : {10, 50, 90})
        if (!SamePairsOverAReplay(percent)) return 1;
    if (!GamePairsAgreeOverAReplay()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gOursMicros > 0 && gTheirsMicros > 0)
        std::printf(
            "Trigger boxes, 10 %% moved: ours %.1f us a step, dynamic tree %.1f us, ratio %.2f (target 0.50 or less)\n",
            gOursMicros, gTheirsMicros, gOursMicros / gTheirsMicros);
    if (gGameOurs > 0 && gGameTheirs > 0)
        std::printf("Game scene: ours %.1f us a step, the library's collision world %.1f us, ratio %.2f\n", gGameOurs,
                    gGameTheirs, gGameOurs / gGameTheirs);
    return 0;
}
