// Property levels: which building shows, the pop, the effect and the collider,
// and the save's restore before the property's first activation.

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "engine/scene/Instantiate.h"

namespace {

using economytest::Village;

// Three upgrades of one coin each lead through four buildings, so the valid levels are 0 to 3. The
// tests pass 4 as the building count to match.
const char* kThreeLevels =
    R"([{"Datas": [{"requiredCount": 1, "Type": "Coin"}]}, {"Datas": [{"requiredCount": 1, "Type": "Coin"}]},
        {"Datas": [{"requiredCount": 1, "Type": "Coin"}]}])";

// Looks at root objects only, so a puff parented under a building would not be counted.
int Puffs(const eng::World& world) {
    int n = 0;
    for (eng::Transform* root : world.roots())
        if (root->gameObject().name == "Puff") ++n;
    return n;
}

TEST(Property, RisingOneLevelSwapsTheBuildingWithAPop) {
    Village v(kThreeLevels, 4);
    ASSERT_TRUE(v.ok()) << v.error;
    v.property->SetLevel(1);
    EXPECT_FALSE(v.Building(0)->activeSelf());
    ASSERT_TRUE(v.Building(1)->activeSelf());
    EXPECT_TRUE(v.property->goCollider.get()->activeSelf());
    // The gaps add up to looks at 0, 0.3 and 0.6 s: the building starts at nothing, overshoots to
    // 1.15 and settles at 1.
    const struct {
        float after;
        float scale;
    } pop[] = {{0, 0}, {0.3f, 1.15f}, {0.3f, 1}};
    for (const auto& p : pop) {
        v.Run(p.after);
        EXPECT_NEAR(v.Building(1)->transform.localScale().x, p.scale, 1e-3f) << p.after;
    }
    ASSERT_EQ(Puffs(v.world), 1);
    for (eng::Transform* root : v.world.roots())
        if (root->gameObject().name == "Puff") {
            EXPECT_EQ(root->position(), v.Building(1)->transform.position() + eng::Vec3(0, 2, 0));
        }

    v.property->SetLevel(1);
    EXPECT_TRUE(v.Building(1)->activeSelf()) << "the same level again hides nothing";
    EXPECT_EQ(v.Building(1)->transform.localScale().x, 0) << "and pops again";
    // The first puff is still in the world, so the repeated call brings the total to two.
    EXPECT_EQ(Puffs(v.world), 2);

    v.property->SetLevel(0);
    EXPECT_EQ(v.property->Level(), 0);
    EXPECT_TRUE(v.Building(1)->activeSelf()) << "going down only stores the value";
}

TEST(Property, PastTheLastBuildingOnlyLogs) {
    Village v(kThreeLevels, 4);
    ASSERT_TRUE(v.ok()) << v.error;
    // Jumps straight from 0 to 3, the index of the last of the four buildings.
    v.property->SetLevel(3);
    EXPECT_TRUE(v.property->IsLastLevel());
    v.Run(0.4f);
    EXPECT_NEAR(v.panelScale(), 0, 1e-3f) << "the last level hides the panel";
    // Level 4 has no building, yet it is stored. From then on the property counts as maxed out, so
    // both 2 and 5 are turned away with the log line and the level stays at 4.
    v.property->SetLevel(4);
    EXPECT_EQ(v.log.sink.Count("Level maxed out!"), 0) << "level 4 of 4 buildings is set, with an error";
    EXPECT_TRUE(v.log.sink.Contains("No building for level 4  House"));
    v.property->SetLevel(2);
    v.property->SetLevel(5);
    EXPECT_EQ(v.log.sink.Count("Level maxed out!"), 2);
    EXPECT_EQ(v.property->Level(), 4);
}

// The save applies levels while the scene is being built, before any Awake.
TEST(Property, TheSavesRestoreBeforeFirstActivationShowsTheSavedBuilding) {
    const struct {
        int saved;
        bool panel;
        std::vector<std::string> rows;
    } cases[] = {{2, true, {"1"}}, {3, false, {}}};
    for (const auto& c : cases) {
        Village v(kThreeLevels, 4);
        ASSERT_TRUE(v.ok()) << v.error;
        // A second village, the property levelled inside the loading batch.
        eng::World& w = v.world;
        // The batch holds back the copy's waking until EndBatch, so SetLevel runs on a property
        // that has not started yet. Without it the copy would wake first and this would be an
        // ordinary level change.
        w.BeginBatch();
        eng::GameObject* copy = eng::Instantiate(*w.Find("House"));
        auto* property = copy->GetComponent<game::Property>();
        property->SetLevel(c.saved);
        w.EndBatch();
        // One second outlasts the 0.6 s pop, so the saved building can be compared with full size.
        v.Run(1);
        auto* builder = copy->transform.GetChild(2)->gameObject().GetComponent<game::Builder>();
        // Children: Solid, Scaffold, Zone, then the buildings.
        auto building = [&](int i) -> eng::GameObject& { return copy->transform.GetChild(3 + i)->gameObject(); };
        // Checks all four buildings, so one left showing beside the saved one fails too.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(building(i).activeSelf(), i == c.saved) << c.saved << " " << i;
        EXPECT_NEAR(building(c.saved).transform.localScale().x, 1, 1e-3f);
        // At level 2 one upgrade remains and the builder needs its panel. At level 3 there is
        // nothing left to build, so no panel is made and the attempt to hide one is only logged.
        EXPECT_EQ(builder->Panel() != nullptr, c.panel) << c.saved;
        if (c.saved == 3) {
            EXPECT_TRUE(v.log.sink.Contains("No construction panel to hide at the last level  House"));
        }
    }
}

}  // namespace
