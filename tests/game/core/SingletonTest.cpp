/*
 * Checks the lifetime of services built on Singleton: GetInstance finds or creates one instance
 * per class, scene loads keep it, and a quit ends its lookups. Keeper is a plain service whose
 * attempts field shows whether state was kept, while Tracker adds a creation step and records what
 * it sees there. GetInstance takes no argument, so tests that look services up first make their
 * World current through ScopedCurrentWorld, apart from the one that checks a missing world.
 * Destruction is given a World::Step before objects are counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Singleton.h"

using eng::GameObject;
using eng::World;
using game::ScopedCurrentWorld;

namespace {

class Keeper : public game::Singleton<Keeper> {
public:
    // Marks an instance: a kept one still holds the number a test wrote, and a new one reads 0.
    int attempts = 0;
};

// A service with its own creation step after the base one.
class Tracker : public game::Singleton<Tracker> {
public:
    // Static, so the count is shared by all tests in the process; a test that checks it sets it to
    // 0 first.
    static inline int creations = 0;
    bool sawItselfRegistered = false;

protected:
    // The base step must come first because it registers the instance. The lookup after it then
    // returns this object, or the earlier copy if this one is a duplicate, which leaves the flag
    // false.
    void Awake() override {
        Singleton::Awake();
        ++creations;
        sawItselfRegistered = GetInstance() == this;
    }
};

// Looks the tracker up at its own creation step.
class Caller : public eng::Component {
public:
    Tracker* found = nullptr;
    // Starts true so that a Caller whose creation step never ran cannot pass for one that met a
    // tracker not yet awake.
    bool foundWasAwake = true;
    void Awake() override {
        found = Tracker::GetInstance();
        foundWasAwake = found && found->isAwake();
    }
};

// Used only for its type name, to show that template arguments are cut off.
template <class T>
struct Boxed {};

// Counts exact name matches; the visitor returns true each time so that the walk goes on through
// the whole world.
int CountNamed(const World& world, const std::string& name) {
    int n = 0;
    world.VisitObjects([&](GameObject& go) {
        n += go.name == name ? 1 : 0;
        return true;
    });
    return n;
}

// The playing scene as a reload brings it: one object per service.
void RegisterMain(World& world) {
    // The builder runs again on each load, so a reload puts a second Managers and Tracking beside
    // the kept ones and creates the duplicates that the tests need.
    world.RegisterScene("Main", [](World& w, std::string&) {
        w.CreateObject("Managers")->AddComponent<Keeper>();
        w.CreateObject("Tracking")->AddComponent<Tracker>();
        w.CreateObject("Ground");
        return true;
    });
}

}  // namespace

TEST(Singleton, ReloadKeepsTheFirstCopyWithItsStateAndDestroysTheDuplicate) {
    World world;
    ScopedCurrentWorld current(world);
    RegisterMain(world);
    // Capture begins before the first load so that the first copy's registration message is
    // counted too.
    eng::ScopedLogCapture log;
    ASSERT_TRUE(world.LoadScene("Main"));
    world.Step(0.02f);
    Keeper* first = Keeper::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name, "Managers");
    EXPECT_TRUE(log.sink.Contains("Managers"));
    first->attempts = 3;
    Tracker* firstTracker = Tracker::GetInstance();

    for (int reload = 0; reload < 2; ++reload) {
        ASSERT_TRUE(world.LoadScene("Main"));
        // The step lets the destruction of the duplicates take effect before anything is counted.
        world.Step(0.02f);
        EXPECT_EQ(world.FindObjectsOfType<Keeper>(), std::vector<Keeper*>{first});
        EXPECT_EQ(world.FindObjectsOfType<Tracker>(), std::vector<Tracker*>{firstTracker});
        EXPECT_EQ(CountNamed(world, "Managers"), 1);
        EXPECT_EQ(CountNamed(world, "Ground"), 1) << "the rest of the scene is fresh";
    }
    EXPECT_EQ(Keeper::GetInstance(), first);
    EXPECT_EQ(first->attempts, 3);
    EXPECT_EQ(log.sink.Count("Managers"), 1) << "only the first copy registers";
}

TEST(Singleton, GetInstanceWithNoCopyCreatesAnObjectNamedAfterTheClass) {
    World world;
    ScopedCurrentWorld current(world);
    RegisterMain(world);
    ASSERT_TRUE(world.LoadScene("Main"));  // holds a Keeper and a Tracker only

    // A local class cannot have an instance left by a scene or another test. Its type name
    // includes the enclosing function, which must not show up in the object's name.
    class Lonely : public game::Singleton<Lonely> {};
    Lonely* made = Lonely::GetInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name, "Lonely");
    // The one component is the service itself, so the object was made for it alone.
    EXPECT_EQ(made->gameObject().components().size(), 1u);
    EXPECT_EQ(Lonely::GetInstance(), made);
    EXPECT_EQ(CountNamed(world, "Lonely"), 1);

    // It registered itself at its creation step, so it survives the next load.
    ASSERT_TRUE(world.LoadScene("Main"));
    world.Step(0.02f);
    EXPECT_EQ(Lonely::GetInstance(), made);
    EXPECT_EQ(CountNamed(world, "Lonely"), 1);
}

TEST(Singleton, SimpleClassNameDropsNamespacesAndTemplateArguments) {
    struct Case {
        // type_info cannot be copied, so a row holds a reference; the object behind typeid lives
        // until the program ends.
        const std::type_info& type;
        const char* name;
    };
    // In the Singleton row the argument has a scope of its own. Cutting at the last :: before
    // dropping the argument list would leave "Keeper>" instead of "Singleton".
    const Case cases[] = {
        {typeid(Keeper), "Keeper"},  // in an unnamed namespace
        {typeid(game::Singleton<Keeper>), "Singleton"},
        {typeid(Boxed<Keeper>), "Boxed"},
        {typeid(World), "World"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::detail::SimpleClassName(c.type), c.name);
}

TEST(Singleton, LookupBeforeTheCreationStepReturnsTheScenesCopyWhichKeepsItsRegistration) {
    World world;
    ScopedCurrentWorld current(world);
    Tracker::creations = 0;
    Tracker* placed = nullptr;
    Caller* caller = nullptr;
    // The caller comes first in hierarchy order, so its creation step looks the
    // tracker up before the tracker's own creation step has run.
    world.RegisterScene("Early", [&](World& w, std::string&) {
        caller = w.CreateObject("Caller")->AddComponent<Caller>();
        placed = w.CreateObject("Tracking")->AddComponent<Tracker>();
        return true;
    });
    world.RegisterScene("Other", [](World& w, std::string&) {
        w.CreateObject("Ground");
        return true;
    });
    ASSERT_TRUE(world.LoadScene("Early"));
    // The lookup must search the scene and return the placed copy, even though that copy has not
    // registered itself yet.
    EXPECT_EQ(caller->found, placed);
    EXPECT_FALSE(caller->foundWasAwake);
    EXPECT_EQ(Tracker::creations, 1);
    EXPECT_TRUE(placed->sawItselfRegistered);
    world.Step(0.02f);
    // When its own creation step runs, the tracker is already known as the instance. It has to
    // recognise itself there, or it would be destroyed as a duplicate.
    EXPECT_FALSE(placed->isDestroyed());
    EXPECT_EQ(CountNamed(world, "Tracker"), 0) << "nothing was created";

    ASSERT_TRUE(world.LoadScene("Other"));
    world.Step(0.02f);
    EXPECT_EQ(Tracker::GetInstance(), placed) << "kept, and marked to survive the load";
}

TEST(Singleton, AfterQuitGetInstanceReturnsNoneAndCreatesNothing) {
    World world;
    ScopedCurrentWorld current(world);
    RegisterMain(world);
    ASSERT_TRUE(world.LoadScene("Main"));
    Keeper* keeper = Keeper::GetInstance();
    ASSERT_NE(keeper, nullptr);
    const size_t objects = world.objectCount();

    world.SendApplicationQuit();
    EXPECT_TRUE(Keeper::IsQuitting());
    EXPECT_TRUE(Tracker::IsQuitting());
    EXPECT_EQ(Keeper::GetInstance(), nullptr);
    EXPECT_EQ(Tracker::GetInstance(), nullptr);
    world.Step(0.02f);
    // The same count as before the quit shows that neither lookup made a replacement object.
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(CountNamed(world, "Keeper"), 0);
}

// Keeper hears the quit and ends lookups for its own class only; a flag shared by all services
// would make the Tracker lookup return null as well.
TEST(Singleton, AQuitIsPerClass) {
    World world;
    ScopedCurrentWorld current(world);
    RegisterMain(world);
    ASSERT_TRUE(world.LoadScene("Main"));
    // A disabled service gets no quit notification, so its lookups go on.
    Tracker::GetInstance()->SetEnabled(false);
    world.SendApplicationQuit();
    EXPECT_EQ(Keeper::GetInstance(), nullptr);
    EXPECT_NE(Tracker::GetInstance(), nullptr);
}

TEST(Singleton, ANewRunStartsClean) {
    // Points into the first world and must not be read once that world is gone; the later checks
    // use only fresh.
    Keeper* old = nullptr;
    {
        World first;
        // Declared after the world, so it is destroyed first and the world stops being current
        // before it goes away.
        ScopedCurrentWorld current(first);
        old = Keeper::GetInstance();
        old->attempts = 7;
        first.SendApplicationQuit();
        ASSERT_EQ(Keeper::GetInstance(), nullptr);
    }
    World second;
    ScopedCurrentWorld current(second);
    // The quit was sent in the first world and must not carry over to a service looked up in the
    // second.
    EXPECT_FALSE(Keeper::IsQuitting());
    Keeper* fresh = Keeper::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(&fresh->world(), &second);
    EXPECT_EQ(fresh->attempts, 0);
}

TEST(Singleton, AnInstanceDestroyedAnywayIsLookedUpAfresh) {
    World world;
    ScopedCurrentWorld current(world);
    Keeper* first = Keeper::GetInstance();
    world.Destroy(&first->gameObject());
    world.Step(0.02f);
    // The registered pointer now refers to a destroyed object, so GetInstance must notice this and
    // create a new one instead of returning it.
    Keeper* second = Keeper::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->attempts, 0);
    EXPECT_EQ(CountNamed(world, "Keeper"), 1);
}

TEST(Singleton, WithoutACurrentWorldGetInstanceReportsAndReturnsNone) {
    // Cleared by hand so that the test does not depend on what ran before it.
    game::SetCurrentWorld(nullptr);
    eng::ScopedLogCapture log;
    EXPECT_EQ(Keeper::GetInstance(), nullptr);
    ASSERT_EQ(log.sink.lines.size(), 1u);
    EXPECT_EQ(log.sink.lines[0].level, eng::LogLevel::Error);
    EXPECT_NE(log.sink.lines[0].text.find("Keeper"), std::string::npos);
}
