// What the village says back: a refused sale shakes its row, flashes the price red
// and sounds; a taken one pops and sparkles; a finished level plays its effect and
// sound; the stack's fill label follows the slots; the wave timer gives the
// seconds and the coming wave's number. Driven through the console as a player's
// session would be, over the shipped scene.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ConsoleSession.h"
#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/TestSupport.h"
#include "game/defence/Timer.h"
#include "game/economy/Builder.h"
#include "game/player/PlayerMovement.h"
#include "game/resources/Stack.h"
#include "game/resources/StackFillLabel.h"

namespace {

using eng::Json;

// Drives the shipped scene through console commands and checks the feedback a player sees, hears
// and feels. The commands act on the same running app whose world the tests also reach into
// directly, so a value set by text can be read back from a component. StartLevel comes first in
// the tests that use a session, then a baseline is taken, an action made, and time stepped until
// the effect shows or ends. The sound and haptic checks rest on a reading giving only what came
// since the one before.
struct Village : ConsoleSession {
    void StartLevel() {
        Ok("step 1s");
        // The call flips the setting rather than setting it, so StartLevel is meant to run once
        // per session.
        Ok("call GameManager GameManager.ToggleHapticOnOff");  // haptics start off
        Ok("tap Screens/MainMenu");
        Ok("step 1s");
    }
    // Needs a PlayerMovement in the scene. The step after the jump gives the village time to
    // respond to the new place before a test looks at it.
    void StandAt(eng::Vec3 p) {
        app.world().FindObjectsOfType<game::PlayerMovement>().front()->Teleport(p);
        Ok("step 1.2s");
    }
    std::vector<std::string> Sounds() {
        std::vector<std::string> clips;
        // Held in a local so that the array outlives the loop's header; a reference into a
        // temporary answer would dangle.
        const Json answer = Ok("sounds");
        for (const Json& s : answer["sounds"])
            clips.push_back(s["clip"].get<std::string>());
        return clips;
    }
    std::vector<std::string> Impulses() { return Ok("haptics")["impulses"].get<std::vector<std::string>>(); }
    // Gives the live component, so a kept reference shows later changes of text and colour. The
    // path must lead to an object with a Text.
    eng::Text& Label(const std::string& path) { return *app.world().Find(path)->GetComponent<eng::Text>(); }
    float LocalX(const std::string& path) { return app.world().Find(path)->transform.localPosition().x; }
};

TEST(Feedback, ARefusedSaleShakesFlashesAndSoundsATakenOnePopsAndSparkles) {
    Village v;
    ASSERT_TRUE(v.started);
    v.StartLevel();
    // No stone but plenty of wood gives one refused row and one taken row in the same panel.
    v.Ok("set tag:Player Inventory.stoneCount 0");
    v.Ok("set tag:Player Inventory.woodCount 30");
    v.StandAt({-14, 0, -3});
    const std::string row = "Canvas/Merchant Panel/Stone", price = row + "/Required";
    ASSERT_FALSE(v.Ok("get \"" + row + "\" Button.interactable")["value"].get<bool>()) << "no stone to sell";
    const eng::Color authored = v.Label(price).color;
    const float rest = v.LocalX(row);
    // Both results are dropped: these reads clear what starting the level and walking here left,
    // so the exact lists below hold the tap's effects alone.
    v.Sounds();
    v.Impulses();

    v.Ok("tap \"" + row + "\"");
    EXPECT_EQ(v.Sounds(), std::vector<std::string>{"Negative"});
    EXPECT_EQ(v.Impulses(), std::vector<std::string>{"Warning"});
    const eng::Color flashed = v.Label(price).color;
    EXPECT_GT(flashed.r, 0.8f);
    EXPECT_LT(flashed.g, 0.2f);
    // A short step catches the row away from rest; the full second that follows lets it settle.
    v.Ok("step 6");
    EXPECT_GT(std::fabs(v.LocalX(row) - rest), 1.0f) << "the row shakes";
    v.Ok("step 1s");
    EXPECT_EQ(v.Label(price).color, authored) << "the price is itself again";
    EXPECT_FLOAT_EQ(v.LocalX(row), rest) << "and the row at rest";

    const std::string wood = "Canvas/Merchant Panel/Wood";
    ASSERT_TRUE(v.Ok("get \"" + wood + "\" Button.interactable")["value"].get<bool>());
    v.Ok("tap \"" + wood + "\"");
    EXPECT_EQ(v.Sounds(), std::vector<std::string>{"Positive"});
    EXPECT_EQ(v.Impulses(), std::vector<std::string>{"LightImpact"});
    EXPECT_TRUE(v.app.world().Find(wood + "/Sparkle")) << "the sparkle shows";
    v.Ok("step 1s");
    EXPECT_FALSE(v.app.world().Find(wood + "/Sparkle")) << "and is gone again";

    // With the sound switched off the clips still start, silent.
    v.Ok("call AudioManager AudioManager.ToggleAudioOnOff");
    // Stone is still at zero, so this is a second refusal, and its one clip is listed with volume
    // 0.
    v.Ok("tap \"" + row + "\"");
    Json sounds = v.Ok("sounds")["sounds"];
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["volume"].get<float>(), 0.0f);
}

TEST(Feedback, AFinishedLevelPlaysTheBuildEffectAndItsSound) {
    Village v;
    ASSERT_TRUE(v.started);
    v.StartLevel();
    v.Sounds();
    v.Impulses();
    auto* builder = v.app.world().Find("Village/Property 0/Builder Zone")->GetComponent<game::Builder>();
    // Called directly, so the effect is tested without paying for or waiting on the building.
    builder->FinishConstruction();
    EXPECT_EQ(v.Sounds(), std::vector<std::string>{"Positive"});
    EXPECT_EQ(v.Impulses(), std::vector<std::string>{"Success"});
    EXPECT_FALSE(v.Ok("find name BuildBurst")["objects"].empty()) << "the build effect rises";
    v.Ok("step 3s");
    EXPECT_TRUE(v.Ok("find name BuildBurst")["objects"].empty()) << "and is gone once played";
}

TEST(Feedback, TheStackLabelFollowsTheSlotsAndWarnsBeforeItIsFull) {
    Village v;
    ASSERT_TRUE(v.started);
    v.StartLevel();
    game::Stack* stack = v.app.world().FindWithTag("Player")->GetComponent<game::Stack>();
    eng::Text& label = v.Label("Screens/GameUI/Resources/Stack/Count");
    auto* fill = label.gameObject().GetComponent<game::StackFillLabel>();
    const auto capacity = static_cast<int32_t>(stack->stackDatas.size());
    // Leaves room for the case of 3 taken slots below.
    ASSERT_GT(capacity, 4);
    EXPECT_EQ(label.text, "0 / " + std::to_string(capacity));
    EXPECT_EQ(label.color, fill->normalColor);
    struct Case {
        int32_t taken;
        eng::Color colour;
    };
    // The first whole count at or above the share: a share of 0.8 over 12 slots gives 9.6, so 10
    // warns and 9 does not.
    const auto warnFrom = static_cast<int32_t>(std::ceil(fill->warnShare * static_cast<float>(capacity)));
    for (const Case& c : {Case{3, fill->normalColor}, Case{warnFrom - 1, fill->normalColor},
                          Case{warnFrom, fill->warnColor}, Case{capacity, fill->fullColor}}) {
        // Rewrites every slot, so nothing lingers from the case before; with 3 taken, slots 0 to 2
        // hold wood and the rest are marked empty.
        for (int32_t i = 0; i < capacity; ++i)
            stack->stackDatas[static_cast<size_t>(i)].Set(i, {}, game::ResourceType::Wood, i >= c.taken);
        v.Ok("step");
        EXPECT_EQ(label.text, std::to_string(c.taken) + " / " + std::to_string(capacity));
        EXPECT_EQ(label.color, c.colour) << c.taken;
    }
}

TEST(Feedback, TheWaveTimerGivesTheSecondsLeftAndTheComingWave) {
    struct Case {
        float seconds;
        const char* label;
    };
    // Part seconds round up, so 0.2 shows 1 and 59.5 turns into 1:00. From a minute on the form is
    // minutes and two-digit seconds: 5000 is 83 times 60 plus 20. Negative and NaN times show 0.
    for (const Case& c : {Case{0, "0"}, Case{-3, "0"}, Case{NAN, "0"}, Case{0.2f, "1"}, Case{59, "59"},
                          Case{59.5f, "1:00"}, Case{65, "1:05"}, Case{5000, "83:20"}})
        EXPECT_EQ(game::Timer::SecondsLabel(c.seconds), c.label) << c.seconds;

    Village v;
    ASSERT_TRUE(v.started);
    v.StartLevel();
    auto* timer = v.app.world().FindObjectsOfType<game::Timer>(true).front();
    ASSERT_TRUE(timer->waveText && timer->secondsText);
    EXPECT_EQ(timer->waveText->text, "Wave 1");
    // The label is one ahead of the count, so 2 reads as Wave 3, and it is checked with no step
    // command in between.
    v.Ok("set tag:Enemy/Area EnemySpawner.CurrentWaveCount 2");
    EXPECT_EQ(timer->waveText->text, "Wave 3");
    // The label follows the second argument, 45, not the 60.
    timer->SetTimer(60, 45);
    EXPECT_EQ(timer->secondsText->text, "45");
}

}  // namespace
