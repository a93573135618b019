// The wave flag on a small field: a zone with a cloth between a low point (y 1)
// and a high point (y 5), a ring, the zone's panel, and a player the test moves.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "DefendFixture.h"
#include "engine/tween/Tween.h"
#include "game/core/UIGrid.h"
#include "game/defence/Flag.h"

using defendtest::Field;

namespace {

// List elements without outer brackets, as Scene appends them to its objects. The trigger box
// spans x 28 to 32, far from the player's start at z -30, so nothing touches the flag until a test
// moves the player.
const std::string kFlag = R"({"name": "Flag", "tag": "Flag", "position": [30, 0, 0],
   "components": [{"class": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]},
                  {"class": "Flag", "tFlag": "Flag/Cloth", "flagLowestPoint": "Flag/Low", "flagHighestPoint": "Flag/High",
                   "psTrigger": "Flag/Ring", "clothRest": [0.5, 0], "uiGrid": {"path": "Canvas/Panel", "component": "CountdownUIGrid"}}],
   "children": [{"name": "Cloth", "position": [0.5, 1, 0]}, {"name": "Low", "position": [0, 1, 0]},
                {"name": "High", "position": [0, 5, 0]}, {"name": "Ring", "scale": [1, 1, 2]}]},
  {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Panel", "components": [{"class": "RectTransform"}, {"class": "CountdownUIGrid"}]}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -30],
   "components": [{"class": "SphereCollider", "radius": 0.5}, {"class": "Rigidbody", "useGravity": false, "isKinematic": true}]})";

// The base constructor has already loaded the scene when this body runs, so Find works here. The
// scene text gives the spawner no flag, hence the link made by hand; after a failed load both
// pointers stay null.
struct FlagField : Field {
    game::Flag* flag = nullptr;
    FlagField() : Field(defendtest::Scene(defencetest::FiveWaves(), kFlag)) {
        if (eng::GameObject* go = Find("Flag")) flag = go->GetComponent<game::Flag>();
        if (spawner && flag) spawner->flag = flag;
    }
    float Cloth() { return Find("Flag/Cloth")->transform.position().y; }
    void PlayerTo(eng::Vec3 p) { Find("Player")->transform.SetPosition(p); }
    float RingZ() { return Find("Flag/Ring")->transform.localScale().z; }
};

}  // namespace

TEST(Flag, TheClothStandsAtTheCooldownsShareLeftAndAZeroMaximumIsNeverNotANumber) {
    FlagField f;
    ASSERT_TRUE(f.error.empty()) << f.error;
    ASSERT_TRUE(f.flag);
    f.Run(0.6f);                // popped in
    f.spawner->flag = nullptr;  // its countdown writes the flag from 5 s on
    EXPECT_EQ(f.flag->transform().localScale(), (eng::Vec3{1, 1, 1}));
    // The cloth stands at 1 + 4 * (1 - share left): 50 of 100 gives 3. A share above one is held
    // at one, so 250 of 100 stays at 1. With a maximum of 0, nothing left counts as fully run down
    // and anything left as full.
    const struct {
        int max, current;
        float height;
    } cases[] = {{100, 100, 1}, {100, 50, 3}, {100, 0, 5}, {100, 250, 1}, {0, 0, 5}, {0, 7, 1}};
    for (const auto& c : cases) {
        EXPECT_FALSE(std::isnan(game::Flag::Fraction(c.max, c.current)));
        f.flag->SetFlag(c.max, c.current);
        // Just over a second, enough for the cloth's move to end before its height is read.
        f.Run(1.02f);
        EXPECT_NEAR(f.Cloth(), c.height, 1e-4f) << c.current << " of " << c.max;
    }
    // A write 30 times a second replaces the move under way instead of adding one.
    for (int left = 100; left > 70; --left) {
        f.flag->SetFlag(100, left);
        f.Run(1.0f / 30, 1.0f / 30);
    }
    // KillAll returns how many tweens it stopped. After 30 writes a frame apart, a count of 1
    // shows that they did not pile up.
    EXPECT_EQ(eng::Tween::KillAll(f.Find("Flag/Cloth")->transform), 1);
}

TEST(Flag, StandingAtTheFlagPullsTheCooldownDownThirtyASecondAndTheClothClimbs) {
    FlagField f;
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.Run(0.6f);
    // The maximum is set first, so that the cooldown is measured against 100 and the cloth starts
    // at the bottom.
    f.spawner->CurrentMaxCooldown = 100;
    f.spawner->SetCurrentCooldown(100);
    f.Run(1.02f);
    EXPECT_NEAR(f.Cloth(), 1, 1e-3f);
    f.PlayerTo({30, 0, 0});
    const float entered = f.world.time.time;
    std::vector<float> heights;
    // The condition also records the cloth's height before each step, which the check for a steady
    // climb needs.
    ASSERT_TRUE(f.RunUntil(
        [&] {
            heights.push_back(f.Cloth());
            return f.spawner->currentCooldown == 0;
        },
        6));
    // 0.5 s of waiting, then 100 at 30 a second (the countdown ticks a little too).
    EXPECT_NEAR(f.world.time.time - entered, 3.8f, 0.4f);
    for (size_t i = 1; i < heights.size(); ++i)
        ASSERT_GE(heights[i], heights[i - 1] - 1e-4f) << "the cloth only climbs, at " << i;
    // The last pull has only just started its move; this lets the cloth reach the top.
    f.Run(1.02f);
    EXPECT_NEAR(f.Cloth(), 5, 1e-3f);
    // The ring's own z scale is 2, so 7 times that is 14.
    EXPECT_NEAR(f.RingZ(), 14, 1e-3f) << "the ring widened to 7 times";
    auto* panel = f.Find("Canvas/Panel")->GetComponent<game::UIGrid>();
    EXPECT_TRUE(panel->showUI);
    // The flag stands at x 30, so the panel is placed 20 further along x and 1 up.
    EXPECT_EQ(panel->position, (eng::Vec3{50, 1, 0}));

    // Waiting at the flag during a wave changes nothing: the pulls clamp at 0.
    f.Run(2);
    EXPECT_EQ(f.spawner->currentCooldown, 0);
}

TEST(Flag, LeavingWithinHalfASecondPullsNothingAndTheRingNarrowsAgain) {
    FlagField f;
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.Run(0.6f);
    f.spawner->CurrentMaxCooldown = 100;
    f.spawner->SetCurrentCooldown(100);
    f.PlayerTo({30, 0, 0});
    // Shorter than the half second of waiting, yet long enough for the ring to start widening from
    // 2.
    f.Run(0.3f);
    EXPECT_GT(f.RingZ(), 2.5f);
    f.PlayerTo({0, 0, -30});
    f.Run(1);
    // Exactly 100 can be expected because only 1.9 s have passed in all, and the spawner's own
    // countdown does not tick in the first 5 s.
    EXPECT_EQ(f.spawner->currentCooldown, 100);
    EXPECT_NEAR(f.RingZ(), 2, 1e-4f);
    EXPECT_FALSE(f.Find("Canvas/Panel")->GetComponent<game::UIGrid>()->showUI);
}
