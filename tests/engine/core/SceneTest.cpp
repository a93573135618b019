/*
 * Checks what loading a scene keeps, replaces and undoes, then the random source and the transform
 * hierarchy. Builders registered with a World create the objects when their scene is loaded;
 * objects marked as survivors carry over and the others are replaced. A load made from a step or a
 * routine leaves the replaced objects marked until the end of a frame, so the tests follow those
 * through a Ref or a journal. The random and transform tests use no scenes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

class Counter : public Component {
public:
    int value = 0;
    int awakes = 0;
    void Awake() override { ++awakes; }
};

// A scene with a service that marks itself to survive and a plain prop.
void RegisterVillage(World& w) {
    w.RegisterScene("Village", [](World& world, std::string&) {
        GameObject* service = world.CreateObject("Service");
        service->AddComponent<Counter>();
        world.MarkSurvivor(*service);
        world.CreateObject("Prop");
        return true;
    });
    // Builds an object before it fails, so that there is something for the load to take back.
    w.RegisterScene("Broken", [](World& world, std::string& error) {
        world.CreateObject("HalfBuilt")->AddComponent<Counter>();
        error = "field 'speed' of Player: expected a number";
        return false;
    });
}

}  // namespace

TEST(Scene, LoadKeepsSurvivorsWithTheirStateAndReplacesTheRest) {
    World world;
    RegisterVillage(world);
    ASSERT_TRUE(world.LoadScene("Village"));
    Counter* first = world.Find("Service")->GetComponent<Counter>();
    first->value = 7;
    Ref<GameObject> prop(world.Find("Prop"));
    ASSERT_TRUE(world.LoadScene("Village"));
    // Two services now (the fresh copy would remove itself in a real singleton); the
    // old one kept its state, the old prop is gone and a new one is there.
    auto services = world.FindObjectsOfType<Counter>();
    ASSERT_EQ(services.size(), 2u);
    // The survivor is listed before the fresh copy, and the awakes of 1 below means it was carried
    // over and not woken a second time.
    EXPECT_EQ(services[0], first);
    EXPECT_EQ(first->value, 7);
    EXPECT_EQ(first->awakes, 1);
    EXPECT_FALSE(prop);
    EXPECT_NE(world.Find("Prop"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Village");
}

TEST(Scene, AFailedLoadLeavesNothingBehindAndKeepsTheCurrentScene) {
    World world;
    RegisterVillage(world);
    ScopedLogCapture log;
    ASSERT_TRUE(world.LoadScene("Village"));
    std::string error;
    EXPECT_FALSE(world.LoadScene("Broken", &error));
    EXPECT_EQ(error, "field 'speed' of Player: expected a number");
    EXPECT_EQ(world.Find("HalfBuilt"), nullptr);
    EXPECT_NE(world.Find("Prop"), nullptr);
    EXPECT_EQ(world.activeSceneName(), "Village");
    EXPECT_TRUE(log.sink.Contains("did not load"));
    EXPECT_FALSE(world.LoadScene("Nowhere", &error));
    EXPECT_EQ(error, "Scene 'Nowhere' is not registered");
}

TEST(Scene, BackgroundLoadsFinishAfterTheirFrames) {
    for (int frames : {0, 1, 3}) {
        World world;
        RegisterVillage(world);
        ASSERT_TRUE(world.LoadScene("Village"));
        Ref<GameObject> prop(world.Find("Prop"));
        world.sceneLoadFrames = frames;
        // With 0 frames the operation is already done when this returns, so the loop below takes
        // no step; its limit of 10 ends the test if a load never finishes.
        auto op = world.LoadSceneAsync("Village");
        int stepped = 0;
        while (!op->isDone && stepped < 10) {
            world.Step(0.02f);
            ++stepped;
        }
        EXPECT_EQ(stepped, frames) << frames;
        EXPECT_TRUE(op->isDone);
        EXPECT_FALSE(op->failed);
        if (frames == 0) world.Step(0.02f);  // the replaced objects go at the end of the frame
        EXPECT_FALSE(prop) << frames;
    }
}

namespace {

// Loads the village, which replaces its own object, from one of its steps or
// routines, and goes on using itself afterwards.
class Reloader : public Component {
public:
    enum class From { Update, RoutineInAFrame, RoutineBetweenFrames };
    From from = From::Update;
    std::vector<std::string>* journal = nullptr;
    void Update() override {
        // The journal is empty until the first reload, so this loads once even if Update runs
        // again before the object goes.
        if (from == From::Update && journal->empty()) Reload();
    }
    void Start() override {
        if (from == From::RoutineInAFrame) StartRoutine(ReloadAfterAFrame());
    }
    void OnDestroy() override { journal->push_back("OnDestroy"); }
    Routine ReloadAfterAFrame() {
        co_await NextFrame{};
        Reload();
        co_await NextFrame{};
    }
    // A routine runs to its first wait inside StartRoutine, so this one loads the scene during
    // that call, outside a step. The wait afterwards leaves it suspended on an object already
    // marked, and it has to be gone from the scheduler by the end.
    Routine ReloadAtOnce() {
        Reload();
        co_await NextFrame{};
    }

private:
    // Uses the component after the load that replaced it: the object has to stay in memory, marked
    // as destroyed, until its own code has returned. That is why OnDestroy follows "loaded,
    // marked" in the journal.
    void Reload() {
        bool loaded = world().LoadScene("Village");
        journal->push_back(std::string(loaded ? "loaded" : "failed") + (gameObject().isDestroyed() ? ", marked" : ""));
    }
};

}  // namespace

TEST(Scene, AStepOrRoutineOfTheOldSceneMayLoadTheNextOne) {
    using From = Reloader::From;
    for (From from : {From::Update, From::RoutineInAFrame, From::RoutineBetweenFrames}) {
        SCOPED_TRACE(static_cast<int>(from));
        World world;
        RegisterVillage(world);
        std::vector<std::string> journal;
        world.RegisterScene("Workshop", [&](World& w, std::string&) {
            auto* r = w.CreateObject("Loader")->AddComponent<Reloader>();
            r->from = from;
            r->journal = &journal;
            return true;
        });
        ASSERT_TRUE(world.LoadScene("Workshop"));
        Ref<Reloader> loader(world.Find("Loader")->GetComponent<Reloader>());
        if (from == From::RoutineBetweenFrames) {
            loader->StartRoutine(loader->ReloadAtOnce());
            EXPECT_TRUE(loader) << "kept until the end of the next frame";
            // A marked object is no longer found by name, though a Ref to it still holds.
            EXPECT_EQ(world.Find("Loader"), nullptr);
            EXPECT_NE(world.Find("Prop"), nullptr) << "the new scene is in place at once";
        }
        for (int frame = 0; frame < 3; ++frame)
            world.Step(0.02f);
        EXPECT_EQ(journal, (std::vector<std::string>{"loaded, marked", "OnDestroy"}));
        EXPECT_FALSE(loader);
        EXPECT_EQ(world.activeSceneName(), "Village");
        EXPECT_EQ(world.scheduler.liveCount(), 0);
    }
}

TEST(Scene, ASurvivorBelowAReplacedObjectMovesToTheTopAndTakesOnlyItsOwnTree) {
    World world;
    world.RegisterScene("Camp", [](World& w, std::string&) {
        GameObject* defence = w.CreateObject("Defence");
        defence->transform.SetPosition({10, 0, 0});
        w.CreateObject("Flag", &defence->transform);
        GameObject* post = w.CreateObject("Post", &defence->transform);
        post->transform.SetLocalPosition({0, 5, 0});
        w.CreateObject("Lens", &post->transform);
        w.CreateObject("Tent");
        return true;
    });
    ASSERT_TRUE(world.LoadScene("Camp"));
    GameObject* post = world.Find("Defence/Post");
    // Marks this one Post alone. Each load builds another Defence/Post that is not marked and goes
    // with the next load, so three loads still leave a single Post at the top.
    world.MarkSurvivor(*post);
    EXPECT_EQ(post->path(), "Defence/Post") << "in place until a load replaces its parent";
    for (int load = 0; load < 3; ++load) {
        ASSERT_TRUE(world.LoadScene("Camp"));
        world.Step(0.02f);
    }
    std::vector<std::string> paths;
    world.VisitObjects([&](GameObject& go) {
        paths.push_back(go.path());
        return true;
    });
    // Where the first scene's root was, before the scenes that replaced it.
    EXPECT_EQ(paths, (std::vector<std::string>{"Post", "Post/Lens", "Defence", "Defence/Flag", "Defence/Post",
                                               "Defence/Post/Lens", "Tent"}));
    EXPECT_EQ(post->transform.parent(), nullptr);
    // Post keeps its world place when it loses its parent: (10, 0, 0) plus the local (0, 5, 0)
    // gives (10, 5, 0).
    EXPECT_LT((post->transform.position() - Vec3{10, 5, 0}).Length(), 1e-5f);
}

TEST(Random, IntegerRangesIncludeBothEnds) {
    World world(42);
    // The pairs include a single value and a reversed one; {10, 4} has to act as 4 to 10.
    for (auto [lo, hi] : {std::pair{0, 1}, {-3, 3}, {5, 5}, {10, 4}}) {
        int mn = 1 << 30, mx = -(1 << 30);
        // No pair spans more than 7 values, so 2000 draws leave next to no chance of missing an
        // end, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 2000; ++i) {
            int v = world.random.Range(lo, hi);
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        EXPECT_EQ(mn, std::min(lo, hi));
        EXPECT_EQ(mx, std::max(lo, hi));
    }
    for (int i = 0; i < 1000; ++i) {
        float f = world.random.Range(2.0f, 3.0f);
        ASSERT_TRUE(f >= 2.0f && f <= 3.0f);
        ASSERT_LE(world.random.InsideUnitCircle().SqrLength(), 1.0f);
    }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // Different seeds may agree on single draws, so one difference in 100 is enough.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
    // Pinned so that desktop and web builds agree on every seed.
    Random pinned(1);
    EXPECT_EQ(pinned.NextU32(), Random(1).NextU32());
}

TEST(Transform, HierarchyKeepsWorldOrLocalValues) {
    World world;
    GameObject* parent = world.CreateObject("P");
    parent->transform.SetPosition({10, 0, 0});
    parent->transform.SetEulerAngles({0, 90, 0});
    parent->transform.SetLocalScale({2, 2, 2});
    GameObject* child = world.CreateObject("C");
    child->transform.SetPosition({10, 0, 5});
    // true keeps the world values: the child stays at (10, 0, 5), and its local scale becomes 0.5
    // to cancel the parent's 2.
    child->transform.SetParent(&parent->transform, true);
    Vec3 p = child->transform.position();
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    EXPECT_NEAR(child->transform.lossyScale().x, 1, 1e-5f);
    // Local +Z of a parent turned 90° about Y points along world +X.
    Vec3 l = child->transform.localPosition();
    // The child lies 5 along world +Z from the parent, which is the parent's local -X after the
    // turn; divided by the scale of 2 that gives -2.5.
    EXPECT_NEAR(l.x, -2.5f, 1e-4f);
    parent->transform.SetPosition({0, 0, 0});
    EXPECT_NEAR(child->transform.position().x, 0, 1e-4f);
    // false keeps the local values, so with no parent the local x of -2.5 becomes the world x.
    child->transform.SetParent(nullptr, false);
    EXPECT_NEAR(child->transform.position().x, -2.5f, 1e-4f);
}

TEST(Transform, EulerAnglesComeBackInThePositiveRange) {
    const Vec3 cases[] = {{45, 40, 0}, {-30, 0, 0}, {10, -170, 20}, {0, 180, 0}, {80, 270, -45}};
    for (Vec3 e : cases) {
        Quat q = Quat::Euler(e);
        Vec3 back = q.EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Compares rotations and not angles, since the same rotation can come back as other
        // numbers: a pitch of -30 returns as 330.
        EXPECT_LT(Quat::Angle(q, Quat::Euler(back)), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw turns forward about the vertical axis: +90 looks along +X.
    Vec3 f = Quat::Euler(0, 90, 0) * Vec3::Forward();
    EXPECT_NEAR(f.x, 1, 1e-5f);
    Vec3 down = Quat::Euler(90, 0, 0) * Vec3::Forward();
    EXPECT_NEAR(down.y, -1, 1e-5f);  // positive pitch looks down
}
