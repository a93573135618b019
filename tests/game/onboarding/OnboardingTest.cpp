// The tutorial: its stages and arrows in order, what each stage counts, the
// bypass of a finished tutorial, and its end at the first wave's results.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "OnboardingFixture.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/SaveStore.h"
#include "game/economy/BuilderUIGrid.h"
#include "game/persistence/GameData.h"

namespace {

using onboardingtest::Tutorial;

TEST(Onboarding, StagesShowAndShrinkTheArrowsInOrderAndTheFirstTowerIsSavedAsDone) {
    Tutorial t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.Run(0.1f);
    EXPECT_EQ(t.Shown(), "Highlight, First");
    EXPECT_FALSE(t.Object("House A").activeSelf());
    EXPECT_FALSE(t.Object("House B").activeSelf());
    EXPECT_NE(t.builder->Panel(), nullptr) << "the first builder's panel";

    // Every row runs for its wait plus 0.06 s and then compares the arrow that is shown. The times
    // add up, so a changed wait shifts all the rows after it.
    struct Step {
        const char* what;
        float wait;
        std::string shown;
    };
    auto* movement = t.Object("Player").GetComponent<game::PlayerMovement>();
    // Reads and parses the stored record afresh at each call, so the checks see what was saved and
    // not what a component holds in memory.
    const auto stored = [&] {
        std::string problem;
        return game::GameData::FromJson(t.services.services.saveStore->Load("GameData", ""), problem);
    };
    t.tower->SetLevel(1);
    t.Run(0.1f);
    EXPECT_TRUE(movement->onboardingComplete);
    // Must stop the test here if there is no readable record, because the next line dereferences
    // the optional.
    ASSERT_TRUE(stored());
    EXPECT_TRUE(stored()->playerStatsSaveData.onboardingComplete) << "stored at once, not at the next focus loss";
    const Step steps[] = {
        {"stage 1 latched", 0, ""},
        {"after 1.5 s", 1.5f, "Wood"},
        {"wood fetched", 0, "Wood"},
        {"the wood arrow shrunk", 0.4f, "Wood Back"},
        {"back at the village", 0.2f, "Wood Back"},
        {"its arrow shrunk", 0.4f, ""},
        {"one second on", 1, "Stone"},
        {"stone fetched, its arrow shrinking", 0.2f, "Stone"},
        {"then the way back", 0.2f, "Stone Back"},
        {"eight seconds on", 8.2f, ""},
    };
    for (const Step& s : steps) {
        // The row's name also picks the action below, so renaming a row without its condition
        // silently drops the action. The copy into a std::string makes == compare text and not
        // pointers.
        const std::string what = s.what;
        // Set before the run, so the first 0.06 s already see the wood. The arrow still counts as
        // shown while it shrinks, and its successor appears only in the next row, 0.52 s after the
        // wood.
        if (what == "wood fetched") t.inventory->SetWoodCount(5);
        // Two different triggers, because a second entry into the same one would be a repeat and
        // not a first visit.
        if (what == "back at the village") {
            t.Enter("Trigger 1");
            t.Enter("Trigger 2");
        }
        if (what == "stone fetched, its arrow shrinking") t.inventory->SetStoneCount(5);
        // The extra 0.06 s steps the world even in rows that wait 0, and carries the others past
        // the moment they name. After the stone is set the checks fall at 0.26 s (still
        // shrinking), 0.52 s (the way back) and 8.78 s (nothing shown).
        t.Run(s.wait + 0.06f);
        EXPECT_EQ(t.Shown(), s.shown) << s.what;
    }
    EXPECT_TRUE(t.manager->stage4);
}

// The stage needs five wood in all: 3 + 2 and 5 + 0 reach it, 3 + 1 and 4 + 0 do not. Each row
// gets a tutorial of its own, since a stage that is reached stays latched.
TEST(Onboarding, WoodAndStoneCountWhatIsCarriedPlusWhatTheTowersNextLevelTook) {
    struct Case {
        const char* name;
        int carried, delivered;  // wood, and wood taken towards the tower's second level
        int towerLevel;          // where the tower stands when the stage is checked
        int buildings;
        bool reached;
    };
    // A requirement list with a first level only, so the tower has no second level whose
    // deliveries could be counted.
    const std::string oneLevel = R"([{"Datas": [{"Type": "Wood", "requiredCount": 6}]}])";
    const Case cases[] = {
        {"3 carried, 2 delivered", 3, 2, 1, 3, true},
        {"3 carried, 1 delivered", 3, 1, 1, 3, false},
        {"the tower rose again meanwhile", 3, 2, 2, 3, true},
        {"a tower of two buildings has no entry: 0 delivered", 5, 0, 1, 2, true},
        {"a tower of two buildings, 4 carried", 4, 0, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tutorial t(c.buildings == 2 ? oneLevel : onboardingtest::kTwoLevels, c.buildings);
        ASSERT_TRUE(t.ok()) << t.error;
        t.Run(0.1f);
        t.tower->SetLevel(1);
        t.Run(0.1f);
        // The wood is set only once stage 1 is latched, so a stage 2 that fails to come is due to
        // the count and not to the order.
        ASSERT_TRUE(t.manager->stage1);
        // Index 1 is the second level. Rows that deliver nothing skip the call, because the
        // two-building rows have no such entry to look up.
        if (c.delivered) t.Entry(1, 0).importedCount = c.delivered;
        // Raised after the delivery: the wood given to the second level must still count when the
        // tower already stands on it, so 3 + 2 passes here too.
        if (c.towerLevel == 2) t.tower->SetLevel(2);
        t.inventory->SetWoodCount(c.carried);
        t.Run(0.2f);
        EXPECT_EQ(t.manager->stage2, c.reached);
    }
}

// The counter is traced through the calls: 1 after the first visit to Trigger 1, 3 after Triggers
// 2 and 3, and 4 after the late repeat.
TEST(Onboarding, TriggersCountFirstVisitsAlwaysAndRepeatsAfterTheWoodAndStage3NeedsAtLeastTwo) {
    Tutorial t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.Run(0.1f);
    t.Enter("Trigger 1");
    t.Enter("Trigger 1");
    t.Enter("Trigger 2", t.stranger);
    EXPECT_EQ(t.manager->onBoardingCounter, 1) << "a repeat before the wood, and a stranger, count nothing";
    // The stranger entered this trigger before and must not have used up its first visit, so the
    // player's entry still counts.
    t.Enter("Trigger 2");
    t.Enter("Trigger 3");
    EXPECT_EQ(t.manager->onBoardingCounter, 3) << "past two before stage 2 is reached";

    // The tower's level completes stage 1, which comes before the wood is checked. One run then
    // carries the manager through stages 2 and 3.
    t.tower->SetLevel(1);
    t.inventory->SetWoodCount(5);
    t.Run(0.2f);
    ASSERT_TRUE(t.manager->stage2);
    EXPECT_TRUE(t.manager->stage3) << "a counter past two still completes the stage";
    t.Enter("Trigger 1");
    EXPECT_EQ(t.manager->onBoardingCounter, 4) << "repeats count once the wood is fetched";
}

TEST(Onboarding, AFinishedTutorialIsBypassedBeforeItStarts) {
    game::GameData done = game::GameData::Default();
    done.propertySaveData.Set(0, 1);
    done.playerStatsSaveData.onboardingComplete = true;
    // The finished record goes in as text through the constructor, because the bypass is decided
    // during start-up. The log and the disabled manager are checked before the world is run at
    // all.
    Tutorial t(onboardingtest::kTwoLevels, 3, done.ToJson());
    ASSERT_TRUE(t.ok()) << t.error;
    EXPECT_TRUE(t.log.sink.Contains("boardingcomplete"));
    EXPECT_FALSE(t.manager->enabled());
    // Stops in the middle of the houses' growth, so that the scales below can be caught strictly
    // between start and end. A different growth time would need a different wait.
    t.Run(0.75f);
    EXPECT_EQ(t.Shown(), "");
    for (const char* house : {"House A", "House B"}) {
        const float scale = t.Object(house).transform.localScale().x;
        EXPECT_TRUE(t.Object(house).activeSelf()) << house;
        EXPECT_GT(scale, 0.1f) << house;
        EXPECT_LT(scale, 0.99f) << house << " grows from 0, not from where it stood";
    }
    EXPECT_NE(t.builder->Panel(), nullptr);
    EXPECT_NE(t.Object("House A/Zone").GetComponent<game::Builder>()->Panel(), nullptr);
    // 1.75 s in all, by which time the growth has to have ended at exactly 1.
    t.Run(1);
    EXPECT_FLOAT_EQ(t.Object("House A").transform.localScale().x, 1);
    t.inventory->SetWoodCount(9);
    t.Run(0.2f);
    EXPECT_FALSE(t.manager->stage1) << "its routines never ran";
}

TEST(Onboarding, TheFirstWavesResultsEndItWhereItStandsAndShowEveryProperty) {
    Tutorial t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.Run(0.1f);
    t.tower->SetLevel(1);
    // Long enough for the first wood arrow to come up, as in the stage test, so that the call
    // below interrupts a tutorial that is under way.
    t.Run(1.7f);
    ASSERT_EQ(t.Shown(), "Wood");
    // As the wave spawner calls it: by class and method name.
    std::string error;
    const auto& registry = eng::ComponentRegistry::Global();
    ASSERT_TRUE(registry.CallMethod(*t.manager, "ActivateAllProperties", nullptr, error)) << error;
    // Read before the world is stepped again, so the call itself must have set the scale to 0.
    EXPECT_FLOAT_EQ(t.Object("House B").transform.localScale().x, 0) << "pops in from nothing";
    // Five wood would complete stage 2 if the check still ran. The 1.6 s that follow also let the
    // houses finish popping in.
    t.inventory->SetWoodCount(5);
    t.Run(1.6f);
    EXPECT_FALSE(t.manager->stage2) << "the check routine has ended";
    EXPECT_EQ(t.Shown(), "Wood") << "a shown arrow stays";
    EXPECT_TRUE(t.Object("House B").activeSelf());
    EXPECT_FLOAT_EQ(t.Object("House B").transform.localScale().x, 1);
    EXPECT_NE(t.Object("House A/Zone").GetComponent<game::Builder>()->Panel(), nullptr);
}

TEST(Onboarding, AnArrowShakesOnceTheFirstTimeItShows) {
    Tutorial t;
    ASSERT_TRUE(t.ok()) << t.error;
    t.Run(0.05f);
    eng::Transform& arrow = t.Object("Tutorial/First").transform;
    // Has to match the arrow's position in the fixture, since all the offsets below are measured
    // from it.
    const eng::Vec3 rest{0, 3, 0};
    float moved = 0;
    // Samples 0.4 s in steps of 0.01 s and keeps the largest offset, because a single sample could
    // catch the shake as it passes through its rest position.
    for (int i = 0; i < 40; ++i) {
        t.Run(0.01f);
        moved =
            std::max(moved, std::abs(arrow.localPosition().x - rest.x) + std::abs(arrow.localPosition().z - rest.z));
        EXPECT_FLOAT_EQ(arrow.localPosition().y, rest.y) << "not along y";
    }
    EXPECT_GT(moved, 0.05f);
    t.Run(0.3f);
    EXPECT_EQ(arrow.localPosition(), rest) << "back where it was";
    // Hiding and showing the arrow enables it a second time, which must not start the shake again.
    // Each of the 20 samples that follow has to be exactly at rest.
    arrow.gameObject().SetActive(false);
    t.Run(0.05f);
    arrow.gameObject().SetActive(true);
    for (int i = 0; i < 20; ++i) {
        t.Run(0.01f);
        EXPECT_EQ(arrow.localPosition(), rest) << "no second shake";
    }
}

}  // namespace
