// Trigger overlaps of moving boxes: our physics step against a dynamic-tree broad
// phase with ghost objects from a general-purpose physics library, fed the same
// stream of moves (1,024 boxes with half-extents 2 to 4 in a 50-unit cube, a tenth
// of them moved each step). The program first checks that both find exactly the
// same overlapping pairs at every step of a replay, then times one step of each,
// then a scene shaped like the game's (zones, tower ranges, enemies, arrows).
// Run: build/physics/bench/bench_physics   (build type Release)

#include "engine/physics/Physics.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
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

// Each step a tenth of the boxes drift by up to half a unit per axis (a walk,
// staying in the cube); one move in twenty is a jump anywhere.
const Stream& TheStream() {
    static const Stream stream = [] {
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
            for (int k = 0; k < kBoxes / 10; ++k) {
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
    }();
    return stream;
}

using PairList = std::vector<std::pair<int, int>>;

// ---------------------------------------------------------------- ours

struct Ours {
    eng::World world;
    eng::Physics& physics = eng::Physics::Of(world);
    std::vector<eng::GameObject*> objects;
    int next = 0;

    Ours() {
        const Stream& s = TheStream();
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
        for (const Move& m : TheStream().steps[static_cast<size_t>(next)])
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
    btGhostPairCallback ghostCallback;
    std::unique_ptr<btCollisionWorld> world;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btGhostObject>> ghosts;
    int next = 0;
    size_t overlaps = 0;

    Theirs() {
        // Proxy boxes are normally widened by the contact threshold; triggers want the boxes themselves.
        gContactBreakingThreshold = 0;
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world = std::make_unique<btCollisionWorld>(&dispatcher, &broadphase, &configuration);
        world->setForceUpdateAllAabbs(false);
        const Stream& s = TheStream();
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
        for (const Move& m : TheStream().steps[static_cast<size_t>(next)]) {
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
    Ours ours;
    Theirs theirs;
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
    gOursMicros = std::chrono::duration<double, std::micro>(oursTime).count() / static_cast<double>(steps);
    gTheirsMicros = std::chrono::duration<double, std::micro>(theirsTime).count() / static_cast<double>(steps);
    state.counters["ours_us"] = gOursMicros;
    state.counters["theirs_us"] = gTheirsMicros;
    state.counters["ratio"] = gOursMicros / gTheirsMicros;
}

template <class System>
void TimeSteps(benchmark::State& state) {
    System system;
    for (int i = 0; i < 50; ++i)
        system.Step();
    for (auto _ : state)
        system.Step();
}

void BM_TriggerBoxes_Ours(benchmark::State& state) { TimeSteps<Ours>(state); }
void BM_TriggerBoxes_DbvtGhosts(benchmark::State& state) { TimeSteps<Theirs>(state); }
BENCHMARK(BM_TriggerBoxes_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerBoxes_DbvtGhosts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TriggerBoxes_Interleaved)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---------------------------------------------------------------- the game's shape

// 30 zones and 10 tower ranges standing still, 100 enemies walking along a loop
// through the village, 200 arrows flying at them; every enemy and arrow moves
// every step, and every object has a listener that counts what it hears.
class Counter : public eng::Component {
public:
    int heard = 0;
    void OnTriggerEnter(eng::Collider&) override { ++heard; }
    void OnTriggerStay(eng::Collider&) override { ++heard; }
    void OnTriggerExit(eng::Collider&) override { ++heard; }
};

void BM_GameScene(benchmark::State& state) {
    eng::World world;
    eng::Physics& physics = eng::Physics::Of(world);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> map(-30, 30), unit(0, 1);
    for (int i = 0; i < 30; ++i) {
        eng::GameObject* go = world.CreateObject("Zone");
        go->isStatic = true;
        go->transform.SetPosition({map(rng), 0, map(rng)});
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->size = {3, 2, 3};
        box->isTrigger = true;
        go->AddComponent<Counter>();
    }
    for (int i = 0; i < 10; ++i) {
        eng::GameObject* go = world.CreateObject("TowerRange");
        go->isStatic = true;
        go->transform.SetPosition({map(rng), 0, map(rng)});
        auto* sphere = go->AddComponent<eng::SphereCollider>();
        sphere->radius = 8;
        sphere->isTrigger = true;
        go->AddComponent<Counter>();
    }
    std::vector<eng::Transform*> enemies, arrows;
    std::vector<float> phase;
    for (int i = 0; i < 100; ++i) {
        eng::GameObject* go = world.CreateObject("Enemy");
        go->layer = 7;
        auto* capsule = go->AddComponent<eng::CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.6f;
        go->AddComponent<Counter>();
        enemies.push_back(&go->transform);
        phase.push_back(unit(rng) * 6.2832f);
    }
    for (int i = 0; i < 200; ++i) {
        eng::GameObject* go = world.CreateObject("Arrow");
        auto* box = go->AddComponent<eng::BoxCollider>();
        box->size = {0.1f, 0.1f, 0.8f};
        box->isTrigger = true;
        go->AddComponent<Counter>();
        go->transform.SetPosition({map(rng), 1, map(rng)});
        arrows.push_back(&go->transform);
    }
    float t = 0;
    auto step = [&] {
        t += 0.02f;
        for (size_t i = 0; i < enemies.size(); ++i) {
            float a = phase[i] + t * 0.2f;
            enemies[i]->SetPosition({25 * std::cos(a), 0.8f, 25 * std::sin(a)});
        }
        for (size_t i = 0; i < arrows.size(); ++i) {
            eng::Transform* target = enemies[i % enemies.size()];
            Vec3 to = target->position() - arrows[i]->position();
            float d = to.Length();
            if (d < 0.3f)
                arrows[i]->SetPosition({map(rng), 6, map(rng)});  // a fresh arrow from a tower
            else
                arrows[i]->LookAlong(to), arrows[i]->Translate(to * (std::min(0.4f, d) / d));
        }
        physics.PhysicsStep(world, 0.02f);
    };
    for (int i = 0; i < 50; ++i)
        step();
    for (auto _ : state)
        step();
    state.counters["pairs"] = static_cast<double>(physics.pairCount());
}
BENCHMARK(BM_GameScene)->Unit(benchmark::kMicrosecond);

bool SamePairsOverAReplay() {
    Ours ours;
    Theirs theirs;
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
    std::printf("Same overlapping pairs at every step of a %d-step replay (%.0f pairs a step on average)\n",
                kCheckSteps, static_cast<double>(total) / (kCheckSteps + 1));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (!SamePairsOverAReplay()) return 1;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gOursMicros > 0 && gTheirsMicros > 0)
        std::printf(
            "Trigger boxes: ours %.1f us a step, dynamic tree with ghosts %.1f us, ratio %.2f (target 0.50 or less)\n",
            gOursMicros, gTheirsMicros, gOursMicros / gTheirsMicros);
    return 0;
}
