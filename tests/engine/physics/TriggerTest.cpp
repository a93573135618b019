#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>

#include "PhysicsTestUtil.h"
#include "engine/physics/SpatialGrid.h"

namespace physics_test {
namespace {

using Lines = std::vector<std::string>;

// The prefix is taken by value, so appending alters the function's own copy; Numbered("Ball", 2)
// gives "Ball2".
std::string Numbered(std::string prefix, int i) {
    prefix += std::to_string(i);
    return prefix;
}

// A static trigger zone 4 wide at the origin (and a second one, "Zone2", centred at
// x = 3 so that the two overlap between x = 1 and x = 2), a moving ball of radius
// 0.5 far away; both objects record what they hear.
struct Scene {
    World world;
    // The recorders hold the address of this member, so a Scene has to stay where it was built:
    // the recorders of a copied or moved one would still write to the old log.
    Lines log;
    GameObject* zone = nullptr;
    // Stays null unless the scene was built with a second zone, so only cases that ask for one may
    // touch it.
    GameObject* zone2 = nullptr;
    GameObject* ball = nullptr;

    explicit Scene(bool secondZone = false) {
        zone = MakeBox(world, "Zone", {0, 0, 0}, {4, 4, 4}, true);
        zone->isStatic = true;
        zone->AddComponent<Recorder>()->log = &log;
        if (secondZone) {
            zone2 = MakeBox(world, "Zone2", {3, 0, 0}, {4, 4, 4}, true);
            // Two static colliders are not paired, so the overlap of the zones themselves adds no
            // lines; without this flag the log would also hold reports between Zone and Zone2.
            zone2->isStatic = true;
            zone2->AddComponent<Recorder>()->log = &log;
        }
        // At x = 10 the ball is clear of both zones, whose far faces lie at x = 2 and x = 5, so a
        // case starts with no pair.
        ball = MakeSphere(world, "Ball", {10, 0, 0}, 0.5f);
        ball->AddComponent<Recorder>()->log = &log;
    }
    // Only the transform changes here; the log hears of it at the next step.
    void MoveBall(float x) { ball->transform.SetPosition({x, 0, 0}); }
};

// One round of a sequence: act changes the scene, then a single physics step runs, and expected
// holds the lines of that step alone.
struct Step {
    std::function<void(Scene&)> act;
    Lines expected;
};

// The name also becomes part of the test's name, so two cases must still differ once their
// punctuation and spaces have turned into underscores.
struct SequenceCase {
    const char* name;
    bool secondZone;
    std::vector<Step> steps;
};

// The first word of a line is the object that hears the event, the last is the other one. Each
// event is heard on both sides, hence two lines. Expected lines are listed in alphabetical order
// throughout, which is not the order of delivery.
const Lines kEnter = {"Ball enter Zone", "Zone enter Ball"};
const Lines kStay = {"Ball stay Zone", "Zone stay Ball"};
const Lines kExit = {"Ball exit Zone", "Zone exit Ball"};
const Lines kNone = {};

// For steps in which nothing is touched: a standing overlap must still report a stay, and an ended
// one must remain silent.
void Nothing(Scene&) {}

class TriggerSequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(TriggerSequence, ReportsEachStep) {
    const SequenceCase& c = GetParam();
    Scene s(c.secondZone);
    StepOnce(s.world);  // settle the authored fields
    // Drops whatever the settling step wrote, so that the first step of the case is compared with
    // its own lines only.
    s.log.clear();
    for (size_t i = 0; i < c.steps.size(); ++i) {
        // The change has to come before the step below, which is the one expected to report it.
        c.steps[i].act(s);
        EXPECT_EQ(StepAndTake(s.world, s.log), c.steps[i].expected) << c.name << ", step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, TriggerSequence,
    ::testing::Values(SequenceCase{"walk in, stand, walk out",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(3); }, kNone},
                                    {[](Scene& s) { s.MoveBall(2.4f); }, kEnter},  // touching the face counts
                                    {[](Scene& s) { s.MoveBall(1); }, kStay},
                                    {Nothing, kStay},
                                    {[](Scene& s) { s.MoveBall(2.6f); }, kExit},
                                    {Nothing, kNone}}},
                      SequenceCase{"teleport in and out",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(0); }, kEnter},
                                    {[](Scene& s) { s.MoveBall(100); }, kExit},
                                    {[](Scene& s) { s.MoveBall(0); }, kEnter}}},
                      SequenceCase{"deactivated inside: silence, no exit",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(0); }, kEnter},
                                    {[](Scene& s) { s.ball->SetActive(false); }, kNone},
                                    {[](Scene& s) { s.MoveBall(100); }, kNone}}},
                      SequenceCase{"reactivated inside: a new enter",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(0); }, kEnter},
                                    {[](Scene& s) { s.ball->SetActive(false); }, kNone},
                                    {[](Scene& s) { s.ball->SetActive(true); }, kEnter},
                                    {Nothing, kStay}}},
                      SequenceCase{"deactivated and reactivated between two steps",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(0); }, kEnter},
                                    {[](Scene& s) {
                                         // No step runs between these two calls, yet the overlap
                                         // must count as new: the pair is forgotten on
                                         // deactivation itself, not when a step finds the ball
                                         // missing.
                                         s.ball->SetActive(false);
                                         s.ball->SetActive(true);
                                     },
                                     kEnter}}},
                      SequenceCase{"collider disabled inside, then enabled",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(0); }, kEnter},
                                    {[](Scene& s) { s.ball->GetComponent<Collider>()->SetEnabled(false); }, kNone},
                                    {[](Scene& s) { s.ball->GetComponent<Collider>()->SetEnabled(true); }, kEnter}}},
                      SequenceCase{"the zone deactivated while the ball stands in it",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(0); }, kEnter},
                                    {[](Scene& s) { s.zone->SetActive(false); }, kNone},
                                    {[](Scene& s) { s.zone->SetActive(true); }, kEnter}}},
                      SequenceCase{"destroyed inside: no exit",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(0); }, kEnter},
                                    {[](Scene& s) { s.world.Destroy(s.ball); }, kNone},
                                    {Nothing, kNone}}},
                      SequenceCase{"grows into the zone without moving",
                                   false,
                                   {{[](Scene& s) { s.MoveBall(4); }, kNone},
                                    {[](Scene& s) { s.ball->GetComponent<SphereCollider>()->radius = 2.5f; }, kEnter},
                                    {[](Scene& s) { s.ball->GetComponent<SphereCollider>()->radius = 1; }, kExit}}},
                      SequenceCase{
                          "two triggers overlapping one body",
                          true,
                          {{[](Scene& s) { s.MoveBall(1.5f); },
                            {"Ball enter Zone", "Ball enter Zone2", "Zone enter Ball", "Zone2 enter Ball"}},
                           {Nothing, {"Ball stay Zone", "Ball stay Zone2", "Zone stay Ball", "Zone2 stay Ball"}},
                           {[](Scene& s) { s.MoveBall(4); },
                            {"Ball exit Zone", "Ball stay Zone2", "Zone exit Ball", "Zone2 stay Ball"}},
                           {[](Scene& s) { s.MoveBall(-1); },
                            {"Ball enter Zone", "Ball exit Zone2", "Zone enter Ball", "Zone2 exit Ball"}}}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "walk in, stand, walk
        // out" becomes "walk_in__stand__walk_out".
        std::string n = info.param.name;
        // The loop edits the copy in place. The cast below is needed because isalnum is undefined
        // for negative values, which a plain char can hold.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// Pairs the step must never report, whatever their overlap.
TEST(TriggerFilter, PairsThatAreNeverTested) {
    struct Case {
        const char* name;
        bool aTrigger, bTrigger, aStatic, bStatic;
        bool ignoreLayers;
        // Whether the log should hold anything at all after two steps; which events arrive is left
        // to the other tests.
        bool reported;
    };
    const Case cases[] = {
        {"trigger and moving body", true, false, true, false, false, true},
        {"both triggers, one static", true, true, true, false, false, true},
        {"both static", true, false, true, true, false, false},
        {"both static triggers", true, true, true, true, false, false},
        {"neither a trigger", false, false, false, false, false, false},
        {"layers that ignore each other", true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        // A fresh world for each case, so an ignored layer pair cannot carry over into the next
        // one.
        World world;
        Lines log;
        GameObject* a = MakeBox(world, "A", {0, 0, 0}, {2, 2, 2}, c.aTrigger);
        // A spans x from -1 to 1 and B from -0.5 to 1.5, and the later move keeps them
        // overlapping. Silence can therefore only come from the filter, not from distance.
        GameObject* b = MakeBox(world, "B", {0.5f, 0, 0}, {2, 2, 2}, c.bTrigger);
        a->isStatic = c.aStatic;
        b->isStatic = c.bStatic;
        a->layer = 0;
        // The layers differ in every case; the first two cases still expect reports, which shows
        // that different layers alone do not keep a pair apart.
        b->layer = 7;
        if (c.ignoreLayers) Physics::Of(world).IgnoreLayerCollision(0, 7);
        // One listener is enough, since a reported pair is heard on both sides.
        a->AddComponent<Recorder>()->log = &log;
        StepOnce(world);
        b->transform.SetPosition({0.25f, 0, 0});  // a move, in case stillness hid something
        StepOnce(world);
        EXPECT_EQ(!log.empty(), c.reported) << c.name;
    }
}

TEST(TriggerFilter, CollidersOfOneObjectNeverPair) {
    World world;
    Lines log;
    GameObject* go = MakeBox(world, "Self", {0, 0, 0}, {2, 2, 2}, true);
    // The sphere lies inside the trigger box and the object is not static, so the shared owner is
    // the only reason left for the two not to pair.
    go->AddComponent<SphereCollider>()->radius = 1;
    go->AddComponent<Recorder>()->log = &log;
    StepOnce(world);
    // A second step would bring a stay if the pair had been taken up after all.
    StepOnce(world);
    EXPECT_TRUE(log.empty());
}

TEST(TriggerDelivery, EveryEnabledComponentOfBothObjectsHearsTheOtherCollider) {
    World world;
    Lines log;
    GameObject* zone = MakeBox(world, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject* ball = MakeSphere(world, "Ball", {0, 0, 0}, 0.5f);
    zone->AddComponent<Recorder>()->log = &log;
    zone->AddComponent<Recorder>()->log = &log;
    auto* off = zone->AddComponent<Recorder>();
    off->log = &log;
    // Disabled before the first step, so of the zone's three recorders two speak: the expected
    // list has "Zone enter Ball" twice, not three times.
    off->SetEnabled(false);
    ball->AddComponent<Recorder>()->log = &log;

    // Keeps the collider passed to the handler, which the log cannot show since it holds only
    // names. It writes no line, so the expected list stays at three.
    struct Other : Component {
        Collider* seen = nullptr;
        void OnTriggerEnter(Collider& other) override { seen = &other; }
    };
    auto* zoneWitness = zone->AddComponent<Other>();
    auto* ballWitness = ball->AddComponent<Other>();
    EXPECT_EQ(StepAndTake(world, log), (Lines{"Ball enter Zone", "Zone enter Ball", "Zone enter Ball"}));
    // Each side must be handed the other's collider, not its own.
    EXPECT_EQ(zoneWitness->seen, ball->GetComponent<Collider>());
    EXPECT_EQ(ballWitness->seen, zone->GetComponent<Collider>());
}

// Stays skip classes that keep the empty handler; one that inherits an override
// from a base between it and Component still hears them, as does an object whose
// only listener is such a class.
TEST(TriggerDelivery, StaysReachInheritedOverrides) {
    struct Counting : Component {
        int stays = 0;
        void OnTriggerStay(Collider&) override { ++stays; }
    };
    // Declares no handler of its own, so a check that looked only at the class itself would miss
    // the stay it inherits.
    struct Inheriting : Counting {};
    struct EnterOnly : Component {
        void OnTriggerEnter(Collider&) override {}
    };
    // Evaluated while compiling: if the hook flags stopped seeing inherited overrides, the test
    // would not build.
    static_assert(HooksOf<Inheriting>() & kHookTriggerStay);
    static_assert(!(HooksOf<EnterOnly>() & kHookTriggerStay));
    World world;
    GameObject* zone = MakeBox(world, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject* ball = MakeSphere(world, "Ball", {0, 0, 0}, 0.5f);
    // A component without a stay handler comes first on the zone, so skipping it must not skip the
    // listener after it.
    zone->AddComponent<EnterOnly>();
    auto* zoneSide = zone->AddComponent<Inheriting>();
    auto* ballSide = ball->AddComponent<Inheriting>();
    for (int i = 0; i < 3; ++i)
        StepOnce(world);
    // Three steps give one enter and then two stays, hence 2 and not 3.
    EXPECT_EQ(zoneSide->stays, 2);
    EXPECT_EQ(ballSide->stays, 2);
}

// A child collider follows its parent's moves without being touched itself.
TEST(TriggerDelivery, ChildColliderFollowsItsParent) {
    World world;
    Lines log;
    GameObject* zone = MakeBox(world, "Zone", {0, 0, 0}, {2, 2, 2}, true);
    zone->isStatic = true;
    zone->AddComponent<Recorder>()->log = &log;
    GameObject* holder = world.CreateObject("Holder");
    holder->transform.SetPosition({10, 0, 0});
    GameObject* blade = MakeSphere(world, "Blade", {10, 0, 0}, 0.25f);
    // The final expectation relies on the blade keeping its world position when parented: holder
    // and blade are both at x = 10, so the offset is 0 and moving the holder to the origin brings
    // the blade into the zone.
    blade->transform.SetParent(&holder->transform);
    EXPECT_EQ(StepAndTake(world, log), Lines{});
    holder->transform.SetPosition({0, 0, 0});
    // Only the zone carries a recorder, so the blade's side leaves no line.
    EXPECT_EQ(StepAndTake(world, log), Lines{"Zone enter Blade"});
}

// Handlers that change the world in the middle of the reports.
TEST(TriggerDelivery, HandlersMayDestroyDeactivateAndCreate) {
    struct Reactor : Component {
        std::function<void(Collider&)> onEnter;
        void OnTriggerEnter(Collider& other) override {
            // Calling an empty std::function throws, so a reactor without a callback has to do
            // nothing.
            if (onEnter) onEnter(other);
        }
    };
    World world;
    Lines log;
    GameObject* zone = MakeBox(world, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone->isStatic = true;
    // Has to be added before the recorder: the test is about a listener that comes after the one
    // making the change.
    auto* reactor = zone->AddComponent<Reactor>();
    zone->AddComponent<Recorder>()->log = &log;

    std::vector<GameObject*> balls;
    for (int i = 0; i < 4; ++i) {
        // All four overlap each other as well, but none is a trigger, so the zone is their only
        // partner.
        balls.push_back(MakeSphere(world, Numbered("Ball", i), {0, 0, 0}, 0.5f));
        balls.back()->AddComponent<Recorder>()->log = &log;
    }
    // The zone's first component ends whatever enters: the zone's recorder, which
    // comes after it, must not hear of that ball any more, nor the ball itself.
    int created = 0;
    // Captures locals by reference, which holds because every step that can call it runs inside
    // this test.
    reactor->onEnter = [&](Collider& other) {
        GameObject& go = other.gameObject();
        // Three ways to end a ball during its own enter: the whole object destroyed, the object
        // deactivated, or just its collider disabled. Each must silence the reports still due for
        // that pair.
        if (go.name == "Ball0") world.Destroy(&go);
        if (go.name == "Ball1") go.SetActive(false);
        if (go.name == "Ball2") other.SetEnabled(false);
        if (go.name == "Ball3") {
            // Removes a listener that is itself still waiting for this event. Ball3 stays in the
            // world, so its own line is the only one of the step, and from here on the zone's side
            // is silent.
            world.Destroy(zone->GetComponent<Recorder>());
            // The counter shows how often this branch ran: a second run would create Fresh1, which
            // the expected lines do not contain.
            GameObject* fresh = MakeSphere(world, Numbered("Fresh", created++), {0, 0, 0}, 0.5f);
            fresh->AddComponent<Recorder>()->log = &log;
        }
    };
    EXPECT_EQ(StepAndTake(world, log), Lines{"Ball3 enter Zone"});
    // The fresh ball joins from the next step; nobody else is left but Ball3.
    EXPECT_EQ(StepAndTake(world, log), (Lines{"Ball3 stay Zone", "Fresh0 enter Zone"}));
    EXPECT_EQ(StepAndTake(world, log), (Lines{"Ball3 stay Zone", "Fresh0 stay Zone"}));
}

// The incremental pair bookkeeping against a plain all-pairs test, over random
// moves of boxes, spheres and capsules in every orientation, some of them triggers,
// some static, some growing, on layers that ignore each other, some changing layer
// where they stand.
TEST(TriggerBroadPhase, MatchesAllPairsOverRandomMoves) {
    World world;
    Physics& physics = Physics::Of(world);
    physics.SetCellSize(3);
    // Layer 1 ignores itself for the whole run, and layers 1 and 2 ignore each other until step
    // 30.
    physics.IgnoreLayerCollision(1, 1, true);
    physics.IgnoreLayerCollision(1, 2, true);
    // With a fixed seed a run repeats itself on the same standard library, so a failing step
    // number can be reached again. An added or removed draw shifts all later ones.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-12, 12), unit(0, 1), angle(0, 360);
    std::vector<Collider*> colliders;
    for (int i = 0; i < 150; ++i) {
        GameObject* go = world.CreateObject(Numbered("C", i));
        // Heights are squeezed to within 3.6 of zero so that the shapes crowd together and overlap
        // often.
        go->transform.SetPosition({pos(rng), pos(rng) * 0.3f, pos(rng)});
        go->transform.SetEulerAngles({angle(rng), angle(rng), angle(rng)});
        go->isStatic = i % 7 == 0;
        // Of five objects in a row three land on layer 0 and one each on layers 1 and 2.
        go->layer = i % 5 < 3 ? i % 5 : 0;
        Collider* c;
        switch (i % 3) {
            case 0: {
                auto* b = go->AddComponent<BoxCollider>();
                b->size = {0.5f + 3 * unit(rng), 0.5f + 3 * unit(rng), 0.5f + 3 * unit(rng)};
                c = b;
                break;
            }
            case 1: {
                auto* s = go->AddComponent<SphereCollider>();
                s->radius = 0.3f + 1.5f * unit(rng);
                c = s;
                break;
            }
            default: {
                auto* k = go->AddComponent<CapsuleCollider>();
                k->radius = 0.3f + unit(rng);
                k->height = 1 + 3 * unit(rng);
                k->direction = static_cast<CapsuleAxis>(i % 2 == 0 ? 0 : 2);
                c = k;
                break;
            }
        }
        // Every second object is a trigger while the shape goes by thirds, so boxes, spheres and
        // capsules each come both as triggers and as solids.
        c->isTrigger = i % 2 == 0;
        // Number 10 is a sphere (10 % 3 is 1) and a trigger, which brings an unevenly scaled round
        // shape into the run.
        if (i == 10) go->transform.SetLocalScale({2, 0.5f, 1});
        colliders.push_back(c);
    }
    // A ground far larger than the cells.
    GameObject* ground = MakeBox(world, "Ground", {0, -5, 0}, {200, 1, 200}, true);
    colliders.push_back(ground->GetComponent<Collider>());

    // Puts the collider with the lower id first, so a pair compares equal whichever way round it
    // was found.
    auto key = [](Collider* a, Collider* b) {
        return a->InstanceId() < b->InstanceId() ? std::make_pair(a, b) : std::make_pair(b, a);
    };
    for (int step = 0; step < 40; ++step) {
        for (Collider* c : colliders) {
            // The draw comes first, so the ground uses up a random number too. About three in ten
            // colliders move per step, static ones included.
            if (unit(rng) > 0.3f || &c->gameObject() == ground) continue;
            Transform& t = c->transform();
            if (unit(rng) < 0.1f)
                t.SetPosition({pos(rng), pos(rng) * 0.3f, pos(rng)});  // a jump
            else
                t.Translate({unit(rng) - 0.5f, (unit(rng) - 0.5f) * 0.3f, unit(rng) - 0.5f});
            if (unit(rng) < 0.05f)
                if (auto* s = dynamic_cast<SphereCollider*>(c)) s->radius = 0.3f + 1.5f * unit(rng);
        }
        // Shifts the large trigger once, by half a unit, so pairs change for many bodies that did
        // not move themselves.
        if (step == 20) ground->transform.SetPosition({0, -4.5f, 0});
        // True at steps 4, 12, 20, 28 and 36. Layers then go round 0, 1, 2, 0 for some colliders,
        // the ground among them, and pairs have to follow even where nothing moved.
        if (step % 8 == 4)
            for (Collider* c : colliders)
                if (unit(rng) < 0.15f) c->gameObject().layer = (c->gameObject().layer + 1) % 3;
        // Bodies of layers 1 and 2 that already overlap must become pairs now, without a move to
        // prompt it.
        if (step == 30) physics.IgnoreLayerCollision(1, 2, false);
        StepOnce(world);
        // Rebuilt from nothing each step out of all 151 * 150 / 2 = 11325 combinations, so no
        // bookkeeping error can carry over into the reference. Every object has a single collider,
        // so the rule about colliders of one object needs no check here.
        std::vector<std::pair<Collider*, Collider*>> expected;
        for (size_t i = 0; i < colliders.size(); ++i)
            for (size_t j = i + 1; j < colliders.size(); ++j) {
                Collider* a = colliders[i];
                Collider* b = colliders[j];
                if (!a->isTrigger && !b->isTrigger) continue;
                if (a->gameObject().isStatic && b->gameObject().isStatic) continue;
                if (physics.GetIgnoreLayerCollision(a->gameObject().layer, b->gameObject().layer)) continue;
                if (ShapesOverlap(a->worldShape(), b->worldShape())) expected.push_back(key(a, b));
            }
        std::vector<std::pair<Collider*, Collider*>> actual;
        for (auto [a, b] : physics.CurrentPairs())
            actual.push_back(key(a, b));
        // Neither list has an order that matters here, so both are sorted before they are
        // compared.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        // Stops at the first difference, since a wrong pair kept by the bookkeeping would spoil
        // the later steps too.
        ASSERT_EQ(actual, expected) << "step " << step;
        EXPECT_EQ(physics.pairCount(), expected.size());
    }
    EXPECT_GT(physics.pairCount(), 20u);  // the scene really has overlaps to track
}

// Few boxes are tested from one list; the visits must be those of the cells, in
// their order (pairs are made and pushes applied in it). Boxes of every level and
// the large list, on cell edges as well, moved within and across cells, removed
// and added back; in a village-sized world, where each level finds its cells in a
// table of the range it uses, and with some boxes thousands of units away, where
// that range is too wide for a table and cells are looked up by key.
TEST(TriggerBroadPhase, FewBoxesVisitAsTheCellsDo) {
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far ? "far apart" : "near");
        SpatialGrid grid(1);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> unit(0, 1);
        std::uniform_int_distribution<int> edge(-8, 8);
        std::vector<Aabb> boxes(SpatialGrid::kFewBoxes);
        std::vector<SpatialGrid::Place> places(boxes.size());
        std::vector<uint32_t> bits(boxes.size());
        auto bitOf = [&] { return uint32_t{1} << (rng() % 4); };
        auto make = [&](size_t i) {
            const float size = i % 17 == 0 ? 2000.0f : 0.2f + std::pow(2.0f, 6 * unit(rng));
            Vec3 at = i % 5 == 0 ? Vec3{static_cast<float>(edge(rng)), 0, static_cast<float>(edge(rng)) * 2}
                                 : Vec3{40 * unit(rng) - 20, 4 * unit(rng), 40 * unit(rng) - 20};
            if (far && i % 7 == 3) at.x += i % 2 ? 3000.0f : -3000.0f;
            Vec3 half{size * 0.5f, size * 0.25f, size * 0.5f};
            return Aabb{at - half, at + half};
        };
        for (size_t i = 0; i < boxes.size(); ++i)
            places[i] = grid.Insert(static_cast<uint32_t>(i), boxes[i] = make(i), bits[i] = bitOf());
        std::vector<uint32_t> few, cells, all;
        int queries = 0, visits = 0;
        for (int round = 0; round < 60; ++round) {
            for (size_t i = 0; i < boxes.size(); ++i) {
                const float roll = unit(rng);
                if (roll < 0.1f) {
                    grid.Remove(static_cast<uint32_t>(i), places[i]);
                    places[i] = grid.Insert(static_cast<uint32_t>(i), boxes[i] = make(i), bits[i] = bitOf());
                } else if (roll < 0.4f) {
                    Vec3 step{unit(rng) - 0.5f, 0, unit(rng) - 0.5f};
                    boxes[i] = {boxes[i].min + step, boxes[i].max + step};
                    places[i] = grid.Move(static_cast<uint32_t>(i), places[i], boxes[i], bits[i]);
                } else if (roll < 0.45f) {  // the bits alone change, in place
                    places[i] = grid.Move(static_cast<uint32_t>(i), places[i], boxes[i], bits[i] = bitOf());
                }
            }
            for (int q = 0; q < 20; ++q) {
                const Aabb probe = make(static_cast<size_t>(q + 1));
                // A mask passes over the boxes without its bits and keeps the others' order.
                const uint32_t mask = q % 3 == 0 ? SpatialGrid::kAllBits : 0xAu;
                few.clear();
                cells.clear();
                all.clear();
                grid.Query(
                    probe, [&](uint32_t id) { few.push_back(id); }, mask);
                grid.QueryCells(
                    probe, [&](uint32_t id) { cells.push_back(id); }, mask);
                grid.QueryCells(probe, [&](uint32_t id) {
                    if (bits[id] & mask) all.push_back(id);
                });
                ASSERT_EQ(few, cells) << "round " << round << ", query " << q;
                ASSERT_EQ(cells, all) << "round " << round << ", query " << q;
                ++queries;
                visits += static_cast<int>(few.size());
            }
        }
        EXPECT_GT(visits, queries * 3);  // the queries really meet boxes, several at a time
    }
}

// A cell crowded past one batch of compares, as arrows crowd an enemy: every
// box that touches and has a bit in the mask is visited once, in the cell's order,
// whatever the count's remainder. The cell's order is that of one list where the
// last box takes a removed one's place, though the cell keeps its boxes grouped by
// bits; removals and changes of bits in place keep it.
TEST(TriggerBroadPhase, ACrowdedCellVisitsEachHitInItsOrder) {
    for (uint32_t count : {9u, 63u, 64u, 65u, 150u}) {
        SCOPED_TRACE(count);
        SpatialGrid grid(8);
        const Aabb probe{{-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}};
        const uint32_t mask = 0x5u;
        std::vector<uint32_t> order;  // the one list
        std::vector<uint32_t> bits(count);
        std::vector<Aabb> boxes(count);
        std::vector<SpatialGrid::Place> places(count);
        for (uint32_t id = 0; id < count; ++id) {
            // All in one cell; every third one just beside the probe, every
            // fourth on a layer the mask leaves out.
            const float x = id % 3 == 2 ? 0.3f : 0;
            bits[id] = id % 4 == 1 ? 0x2u : 0x1u << (id % 3 == 0 ? 0 : 2);
            boxes[id] = {{x - 0.15f, -0.15f, -0.15f}, {x + 0.15f, 0.15f, 0.15f}};
            places[id] = grid.Insert(id, boxes[id], bits[id]);
            order.push_back(id);
        }
        auto expected = [&] {
            std::vector<uint32_t> out;
            for (uint32_t id : order)
                if (boxes[id].min.x < 0 && (bits[id] & mask)) out.push_back(id);
            return out;
        };
        auto visited = [&] {
            std::vector<uint32_t> out;
            grid.QueryCells(
                probe, [&](uint32_t id) { out.push_back(id); }, mask);
            return out;
        };
        EXPECT_EQ(visited(), expected());
        // Every fifth box leaves (from the front, so each removal moves the last
        // box forward), every seventh changes its bits where it stands.
        for (uint32_t id = 0; id < count; id += 5) {
            grid.Remove(id, places[id]);
            auto at = std::find(order.begin(), order.end(), id);
            *at = order.back();
            order.pop_back();
        }
        for (uint32_t id = 3; id < count; id += 7) {
            if (std::find(order.begin(), order.end(), id) == order.end()) continue;
            bits[id] = bits[id] == 0x1u ? 0x4u : 0x1u;
            places[id] = grid.Move(id, places[id], boxes[id], bits[id]);
        }
        EXPECT_EQ(visited(), expected());
    }
}

}  // namespace
}  // namespace physics_test
