// Loading a scene again under objects kept through loads: references across the
// line between the kept objects and the fresh scene are pointed at the live
// counterpart, the kept side before the fresh scene's steps run.

#include <gtest/gtest.h>

#include <string>

#include "SceneTestSupport.h"
#include "engine/core/World.h"

namespace {

// Kept through loads the way the game's services are: the first copy stays, the
// copy a reload brings destroys itself at its creation step.
class Keeper : public eng::Component {
public:
    static inline eng::Ref<Keeper> first;
    eng::Ref<eng::GameObject> banner;  // an object of the scene, replaced at each load
    eng::Ref<eng::GameObject> spare;   // made at run time: no counterpart in a fresh scene
    void Awake() override {
        if (!first) {
            first = this;
            world().MarkSurvivor(gameObject());
        } else if (first.get() != this) {
            world().Destroy(&gameObject());
        }
    }
};

// Takes the kept banner at its creation step, as a fresh object wiring itself to
// a kept one does.
class Borrower : public eng::Component {
public:
    eng::Ref<eng::GameObject> banner;
    void Awake() override {
        if (Keeper* k = Keeper::first.get()) banner = k->banner;
    }
};

const char* kScene = R"({"objects": [
  {"name": "Keeper", "components": [{"class": "Keeper", "banner": "Hud/Banner"}],
   "children": [{"name": "Counter", "components": [{"class": "Shop"}]}]},
  {"name": "Hud", "children": [{"name": "Banner"}]},
  {"name": "Player", "components": [
    {"class": "Link", "target": "Keeper/Counter", "shop": {"path": "Keeper/Counter", "component": "Shop"},
     "stops": ["Hud/Banner", "Keeper/Counter"]},
    {"class": "Borrower"}]}
]})";

struct Reload : scenetest::SceneFixture {
    Reload() {
        Keeper::first.reset();
        registry.Class<Keeper>("Keeper").Field("banner", &Keeper::banner).Field("spare", &Keeper::spare);
        registry.Class<Borrower>("Borrower").Field("banner", &Borrower::banner);
    }
    ~Reload() { Keeper::first.reset(); }
};

}  // namespace

TEST(SceneReload, ReferencesAcrossTheKeptObjectsPointAtTheLiveCounterpart) {
    Reload f;
    std::string error;
    ASSERT_TRUE(f.LoadText(kScene, error)) << error;
    Keeper* keeper = Keeper::first.get();
    ASSERT_TRUE(keeper);
    eng::GameObject* counter = f.At("Keeper/Counter");
    keeper->spare = f.world.CreateObject("Spare");
    for (int load = 2; load <= 3; ++load) {
        ASSERT_TRUE(f.LoadText(kScene, error)) << error;
        f.world.Step(0.02f);
        ASSERT_EQ(Keeper::first.get(), keeper) << "load " << load;
        ASSERT_EQ(f.world.FindObjectsOfType<Keeper>().size(), 1u) << "load " << load;
        eng::GameObject* banner = f.world.Find("Hud/Banner");
        ASSERT_TRUE(banner);
        // The kept object names the fresh banner, in time for the fresh scene's own steps.
        EXPECT_EQ(keeper->banner.get(), banner) << "load " << load;
        auto* player = f.world.Find("Player");
        ASSERT_TRUE(player);
        EXPECT_EQ(player->GetComponent<Borrower>()->banner.get(), banner) << "load " << load;
        // The fresh player names the kept counter, not the copy that went.
        auto* link = player->GetComponent<scenetest::Link>();
        EXPECT_EQ(link->target.get(), counter) << "load " << load;
        EXPECT_EQ(link->shop.get(), counter->GetComponent<scenetest::Shop>()) << "load " << load;
        ASSERT_EQ(link->stops.size(), 2u);
        EXPECT_EQ(link->stops[0].get(), banner) << "load " << load;
        EXPECT_EQ(link->stops[1].get(), counter) << "load " << load;
        // What the replaced scene made at run time has no counterpart: it is gone.
        EXPECT_FALSE(keeper->spare) << "load " << load;
    }
}

// The walk passes by fields whose type holds no reference; a reference-bearing one
// passed by would keep pointing at the replaced scene.
TEST(SceneReload, OnlyFieldsThatCannotHoldAReferenceArePassedBy) {
    scenetest::SceneFixture f;
    std::string mayReference;
    for (const char* name : {"Shop", "Link"})
        for (const eng::FieldInfo& field : f.registry.FindClass(name)->fields)
            if (field.mayReference) mayReference += std::string(mayReference.empty() ? "" : " ") + field.name;
    // Shop's numbers, text, vectors, colour and lists and maps of them are passed
    // by; its list of records is read (a record's fields are not known at compile
    // time), and so is every reference, list of them and event of Link, not its template.
    EXPECT_EQ(mayReference, "waves target shop hittable stops onClick");
}
