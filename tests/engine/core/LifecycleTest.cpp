/*
 * Pins down the order in which a world runs its components' steps, using recorders that append
 * each call to a journal the test compares as a whole. Awake and OnEnable run at once when an
 * active object's component is added or its object activated, unless a batch or a scene load holds
 * them back; Start waits for the next frame. Destruction is marked first and carried out at the
 * end of a frame. Since the lists are compared exactly, a missing or extra call fails a test just
 * as a swapped one does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

using namespace eng;

namespace {

// Writes every step it receives, tagged with its label, into a shared journal.
class Recorder : public Component {
public:
    Recorder() = default;
    std::vector<std::string>* journal = nullptr;
    std::string label;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        // Without a journal the call is dropped, so a recorder that is not yet wired loses its
        // steps silently.
        if (journal) journal->push_back(label + ":" + what);
    }
};

Recorder* Add(GameObject* go, std::vector<std::string>& j, std::string label) {
    // Wire before the steps run: the batch defers them.
    go->world().BeginBatch();
    auto* r = go->AddComponent<Recorder>();
    r->journal = &j;
    r->label = std::move(label);
    go->world().EndBatch();
    return r;
}

}  // namespace

TEST(Lifecycle, SceneLoadRunsAwakeAndEnableInHierarchyOrder) {
    World world;
    std::vector<std::string> j;
    world.RegisterScene("S", [&](World& w, std::string&) {
        GameObject* a = w.CreateObject("A");
        GameObject* b = w.CreateObject("B");
        GameObject* a1 = w.CreateObject("A1", &a->transform);
        GameObject* hidden = w.CreateObject("Hidden", &a->transform);
        hidden->SetActive(false);
        // Recorders are added in the order B, A1, A, Hidden, so the expected journal can come only
        // from the hierarchy: a parent, then its children, then the next root. Loading defers the
        // steps until the builder returns, which leaves time to wire each recorder.
        for (auto [go, l] : {std::pair{b, "B"}, {a1, "A1"}, {a, "A"}, {hidden, "H"}}) {
            auto* r = go->AddComponent<Recorder>();
            r->journal = &j;
            r->label = l;
        }
        return true;
    });
    ASSERT_TRUE(world.LoadScene("S"));
    EXPECT_EQ(j,
              (std::vector<std::string>{"A:Awake", "A:OnEnable", "A1:Awake", "A1:OnEnable", "B:Awake", "B:OnEnable"}));
    j.clear();
    world.Step(0.01f);  // shorter than a physics step
    EXPECT_EQ(j, (std::vector<std::string>{"A:Start", "A1:Start", "B:Start", "A:Update", "A1:Update", "B:Update",
                                           "A:LateUpdate", "A1:LateUpdate", "B:LateUpdate"}));
    j.clear();
    // Activation runs the held-back Awake and OnEnable inside this call, without a step.
    world.Find("A")->transform.Find("Hidden")->gameObject().SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"H:Awake", "H:OnEnable"}));
    j.clear();
    world.Step(0.01f);
    EXPECT_EQ(j.front(), "H:Start");  // before its first per-frame step
}

TEST(Lifecycle, PhysicsStepsPerFrame) {
    struct Case {
        float delta, scale;
        std::vector<int> stepsPerFrame;
    };
    // A physics step is 0.02 s, and the unused rest carries over. At 0.05 a frame runs 2 steps and
    // keeps 0.01, so the next has 0.06 and runs 3. A frame of 1 s is cut to 0.333: 16 steps leave
    // 0.013, and the next frame's 0.347 gives 17.
    const Case cases[] = {
        {0.02f, 1, {1, 1, 1}},                           // one per frame
        {0.01f, 1, {0, 1, 0, 1}},                        // every other frame
        {0.05f, 1, {2, 3, 2, 3}},                        // the remainder carries over
        {0.02f, 0.5f, {0, 1, 0, 1}}, {0.1f, 0, {0, 0}},  // none while paused
        {1.0f, 1, {16, 17}},                             // clamped to 1/3 s
    };
    for (const auto& c : cases) {
        // A new world for each case, so no remainder leaks from the one before.
        World world;
        std::vector<std::string> j;
        Add(world.CreateObject("X"), j, "X");
        world.time.timeScale = c.scale;
        std::vector<int> got;
        for (size_t f = 0; f < c.stepsPerFrame.size(); ++f) {
            j.clear();
            world.Step(c.delta);
            got.push_back(static_cast<int>(std::count(j.begin(), j.end(), "X:FixedUpdate")));
        }
        EXPECT_EQ(got, c.stepsPerFrame) << "delta " << c.delta << " scale " << c.scale;
    }
}

TEST(Lifecycle, DestructionWaitsForTheEndOfTheFrame) {
    World world;
    std::vector<std::string> j;
    GameObject* parent = world.CreateObject("P");
    GameObject* child = world.CreateObject("C", &parent->transform);
    Add(parent, j, "P");
    Add(child, j, "C");
    Ref<GameObject> ref(child);
    // Gets Start and the first updates out of the way, so the journal holds only the teardown.
    world.Step(0.01f);
    j.clear();
    world.Destroy(parent);
    EXPECT_TRUE(ref);                     // still there in this frame
    EXPECT_EQ(world.Find("P"), nullptr);  // but no longer found
    world.Step(0.01f);
    // Destroying the parent takes the child along. Neither gets another update, and both are
    // disabled before either is destroyed.
    EXPECT_EQ(j, (std::vector<std::string>{"P:OnDisable", "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST(Lifecycle, DelayedDestructionCountsGameTime) {
    World world;
    GameObject* go = world.CreateObject("X");
    Ref<GameObject> ref(go);
    world.Destroy(go, 0.5f);
    // Set after the delay was given, yet it counts: each 0.1 s step adds 0.05 s of game time, so
    // nine make 0.45 and the tenth reaches 0.5.
    world.time.timeScale = 0.5f;
    for (int i = 0; i < 9; ++i)
        world.Step(0.1f);  // 0.45 s of game time
    EXPECT_TRUE(ref);
    world.Step(0.1f);
    EXPECT_FALSE(ref);
}

namespace {
// Creates a recorder on a new object and destroys another object, inside its Update.
class Mutator : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    Ref<GameObject> victim;
    int updates = 0;
    void Update() override {
        // Acts in the first update only; the second step would otherwise make another object and
        // upset the journal.
        if (++updates != 1) return;
        GameObject* fresh = world().CreateObject("Fresh");
        world().BeginBatch();
        auto* r = fresh->AddComponent<Recorder>();
        r->journal = journal;
        r->label = "F";
        world().EndBatch();
        world().Destroy(victim.get());
    }
};
}  // namespace

TEST(Lifecycle, CreatingAndDestroyingInsideAStepIsSafe) {
    World world;
    std::vector<std::string> j;
    GameObject* m = world.CreateObject("M");
    auto* mut = m->AddComponent<Mutator>();
    mut->journal = &j;
    GameObject* victim = world.CreateObject("V");
    Add(victim, j, "V");
    // Must be set before the first step, since the update there destroys whatever this refers to.
    mut->victim = victim;
    world.Step(0.01f);
    // The new one was made (Awake, OnEnable) but starts next frame; the victim,
    // later in the same loop, got no Update after it was marked.
    EXPECT_EQ(j, (std::vector<std::string>{"V:Awake", "V:OnEnable", "V:Start", "F:Awake", "F:OnEnable", "V:OnDisable",
                                           "V:OnDestroy"}));
    j.clear();
    world.Step(0.01f);
    // FixedUpdate appears now because two frames of 0.01 s add up to one physics step; Start still
    // comes before it.
    EXPECT_EQ(j, (std::vector<std::string>{"F:Start", "F:FixedUpdate", "F:Update", "F:LateUpdate"}));
}

TEST(Lifecycle, DisablingAComponentAndDeactivatingItsObject) {
    World world;
    std::vector<std::string> j;
    GameObject* go = world.CreateObject("X");
    Recorder* r = Add(go, j, "X");
    world.Step(0.01f);
    j.clear();
    r->SetEnabled(false);
    // Adds nothing to the journal: a disabled component gets no updates.
    world.Step(0.01f);
    r->SetEnabled(true);
    go->SetActive(false);
    // Repeated on purpose: an object that is already inactive must not send a second OnDisable.
    go->SetActive(false);
    world.Step(0.01f);
    go->SetActive(true);
    // Awake is absent, as enabling again does not repeat it.
    EXPECT_EQ(j, (std::vector<std::string>{"X:OnDisable", "X:OnEnable", "X:OnDisable", "X:OnEnable"}));
}
