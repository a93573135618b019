// The axe and the pickaxe: their level sets the weapon's damage and the chop
// animation's speed from tables that grow past their authored end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/RegisterGame.h"
#include "game/core/CurrentWorld.h"
#include "game/core/Services.h"
#include "game/core/TestSupport.h"
#include "game/player/Axe.h"
#include "game/player/Picaxe.h"
#include "game/player/Weapon.h"

namespace {

// Both weapons are authored with damage 1, which neither power table contains, so a damage from a
// table shows that a level was applied. The two tools point at the same animator and so share one
// choppingSpeed. The pickaxe starts inactive.
const char* kScene = R"({"objects": [
 {"name": "Player", "components": [{"class": "Animator", "controller": {"name": "P",
   "parameters": [{"name": "choppingSpeed", "type": "Float", "defaultFloat": 1}],
   "layers": [{"name": "Base", "states": [{"name": "Chop", "speedParameter": "choppingSpeed",
     "clip": {"name": "Chop", "length": 1}}]}]}}],
  "children": [
   {"name": "Axe", "components": [{"class": "Weapon", "damage": 1},
    {"class": "Axe", "axePowers": [10, 12], "axeSpeeds": [1, 2, 3, 4], "prices": [0, 50],
     "weaponAxe": {"path": "Player/Axe", "component": "Weapon"},
     "animator": {"path": "Player", "component": "Animator"}}]},
   {"name": "Pickaxe", "active": false, "components": [{"class": "Weapon", "damage": 1},
    {"class": "Picaxe", "picaxePowers": [2, 3], "picaxeSpeeds": [0, 3],
     "weaponPickaxe": {"path": "Player/Pickaxe", "component": "Weapon"},
     "animator": {"path": "Player", "component": "Animator"}}]}]}]})";

// Loads the scene through the registered game components and keeps the two tools and their
// animator. The member order matters: the services need the directory's path, and on destruction
// the world goes before the services and the directory it was built after.
struct Tools {
    testing_support::TempDir dir;
    game::ScopedServices services{dir.path()};
    eng::World world;
    game::ScopedCurrentWorld current{world};
    eng::SceneLoader loader{STACKSTEAD_SOURCE_DIR "/assets", Registry()};
    eng::ScopedLogCapture log;
    std::string error;
    game::Axe* axe = nullptr;
    game::Picaxe* pickaxe = nullptr;
    eng::Animator* animator = nullptr;

    // Called while the loader member is being initialised, so the component classes are registered
    // before a scene is built from their names.
    static eng::ComponentRegistry& Registry() {
        game::RegisterAllComponents(eng::ComponentRegistry::Global());
        return eng::ComponentRegistry::Global();
    }
    Tools() {
        world.RegisterScene("Test", [this](eng::World& w, std::string& err) {
            eng::Json doc;
            return eng::SceneLoader::ParseJson(kScene, "test.json", doc, err) &&
                   loader.BuildScene(w, doc, "test.json", err, nullptr);
        });
        // On failure the pointers stay null and `error` says why, so a test asserts on a tool
        // before using it.
        if (!world.LoadScene("Test", &error)) return;
        axe = world.Find("Player/Axe")->GetComponent<game::Axe>();
        // The pickaxe's object is inactive, so the search is told to include inactive ones.
        pickaxe = world.FindObjectOfType<game::Picaxe>(true);
        animator = world.Find("Player")->GetComponent<eng::Animator>();
        world.Step(0.02f);
    }
    int AxeDamage() const { return axe->weaponAxe->damage; }
    int PickaxeDamage() const { return pickaxe->weaponPickaxe->damage; }
    float Speed() const { return animator->GetFloat("choppingSpeed"); }
};

TEST(ToolLevel, DamageAndChoppingSpeedFollowTheLevel) {
    struct Case {
        int level;
        int damage;
        float speed;
    };
    // Powers (10, 12) grow to 14, 17; speed steps (1, 2, 3, 4) grow to 5, which,
    // like 4, is the fastest chop.
    const Case cases[] = {{0, 10, 1.25f}, {1, 12, 1.5f}, {2, 14, 1.75f}, {3, 17, 2.0f}, {4, 20, 2.0f}, {5, 24, 2.0f}};
    Tools t;
    ASSERT_NE(t.axe, nullptr) << t.error;
    EXPECT_EQ(t.AxeDamage(), 10) << "the authored level applies from the first frame";
    // This is the axe's first speed step. The inactive pickaxe has not set its own, whose step 0
    // would give 2.
    EXPECT_EQ(t.Speed(), 1.25f);
    // Past its end a table grows by 1.2 from the last rounded value: 12 → 14.4 → 14 → 16.8 → 17 →
    // 20.4 → 20 → 24. The speed steps 1, 2 and 3 give 1.25, 1.5 and 1.75, and from 4 on the speed
    // stays at 2.
    for (const Case& c : cases) {
        t.axe->SetLevel(c.level);
        EXPECT_EQ(t.AxeDamage(), c.damage) << "level " << c.level;
        EXPECT_EQ(t.Speed(), c.speed) << "level " << c.level;
    }
    EXPECT_EQ(t.axe->NextAxePower(), 29);  // 24 × 1.2 = 28.8
    EXPECT_EQ(t.axe->NextAxeSpeed(), 7);   // 5 → 6 → 7.2
}

TEST(ToolLevel, ThePickaxeHasItsOwnTablesAndTheLastToolSetDecidesTheSpeed) {
    Tools t;
    ASSERT_NE(t.pickaxe, nullptr) << t.error;
    t.pickaxe->SetLevel(0);
    EXPECT_EQ(t.PickaxeDamage(), 2);
    EXPECT_EQ(t.Speed(), 2.0f) << "speed step 0 is the fastest chop";
    // Moves from level 0 to 1, where the tables hold power 3 and speed step 3.
    t.pickaxe->Upgrade();
    EXPECT_EQ(t.PickaxeDamage(), 3);
    EXPECT_EQ(t.Speed(), 1.75f);
    // The axe's step 2 replaces the pickaxe's 1.75 in the shared parameter.
    t.axe->SetLevel(1);
    EXPECT_EQ(t.Speed(), 1.5f);
    EXPECT_EQ(t.PickaxeDamage(), 3) << "the axe leaves the pickaxe's weapon alone";
    // The axe is at level 1, the last authored price, so this one lies past the table: three times
    // the final 50, a steeper growth than the powers have.
    EXPECT_EQ(t.axe->NextPrice(), 150);
}

}  // namespace
