// The panels' pop-in and pop-out, the speech bubbles and the countdown ring.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/BuilderData.h"
#include "game/core/SceneNames.h"
#include "game/core/UIZone.h"
#include "game/economy/CountdownUIGrid.h"
#include "game/economy/SpeechUIGrid.h"
#include "game/defence/Timer.h"

namespace {

using eng::Vec3;

// A camera, a panel with a resting scale of 2, its zone, and the player.
struct Panels : ::testing::Test {
    eng::World world;
    game::CountdownUIGrid* grid = nullptr;
    game::UIZone* zone = nullptr;
    eng::BoxCollider* player = nullptr;

    void SetUp() override {
        world.BeginBatch();
        eng::GameObject* cam = world.CreateObject("Camera");
        cam->tag = game::tags::kMainCamera;
        cam->AddComponent<eng::Camera>();
        eng::GameObject* panel = world.CreateObject("Panel");
        // A resting scale other than 1 tells a return to the panel's own size from a return to
        // plain 1, which scale() would report as 0.5.
        panel->transform.SetLocalScale({2, 2, 2});
        grid = panel->AddComponent<game::CountdownUIGrid>();
        zone = world.CreateObject("Zone")->AddComponent<game::UIZone>();
        zone->uiGrid = grid;
        eng::GameObject* p = world.CreateObject("Player");
        p->tag = game::tags::kPlayer;
        player = p->AddComponent<eng::BoxCollider>();
        world.EndBatch();
    }
    // The size as a share of the resting scale of 2, so 1 means fully shown.
    float scale() const { return grid->transform().localScale().x / 2; }
    bool shown() const { return grid->gameObject().activeSelf(); }
    void Run(float seconds) {
        // Rounds to whole frames, so 0.2 s is 10 steps whatever the float division gives.
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i)
            world.Step(0.02f);
    }
    // What a zone's subclass does on entry: the base handler, then its Set.
    void Enter() {
        zone->OnTriggerEnter(*player);
        grid->Set({0, 0, 10}, game::BuilderData{});
    }
};

TEST_F(Panels, EnteringPopsThePanelInAndLeavingShrinksItAway) {
    Enter();
    EXPECT_TRUE(shown());
    // The waits add up: samples at 0, 0.2, 0.4 and 0.5 s follow the panel from nothing, past full
    // size to 1.2, and back to 1. The wide tolerance checks the shape of the curve, not exact
    // frames.
    const struct {
        float after;
        float scale;
    } popIn[] = {{0, 0}, {0.2f, 0.9f}, {0.2f, 1.2f}, {0.1f, 1}};
    for (const auto& p : popIn) {
        Run(p.after);
        EXPECT_NEAR(scale(), p.scale, 0.15f) << p.after;
    }
    // The resting size must be reached closely, unlike the samples on the way.
    EXPECT_NEAR(scale(), 1, 1e-4f);

    zone->OnTriggerExit(*player);
    EXPECT_TRUE(grid->uiDisableTween.IsPlaying());
    // The shrink is still visible at 0.2 s and over by 0.42 s, which brackets its length.
    Run(0.2f);
    EXPECT_TRUE(shown());
    EXPECT_GT(scale(), 0.2f);
    Run(0.22f);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(grid->showUI);
    // Compared exactly, since the next pop-in starts from whatever scale is left here.
    EXPECT_EQ(scale(), 0);
    EXPECT_FALSE(grid->uiDisableTween.IsPlaying());
}

TEST_F(Panels, ReenteringHalfWayPopsInFromWhereTheShrinkStood) {
    Enter();
    Run(0.6f);
    zone->OnTriggerExit(*player);
    Run(0.2f);
    // The bounds below make sure the shrink really is under way. Near 0 or 1 the check after
    // re-entry would prove little.
    const float halfWay = scale();
    EXPECT_GT(halfWay, 0.2f);
    EXPECT_LT(halfWay, 0.8f);
    Enter();
    EXPECT_TRUE(shown());
    EXPECT_NEAR(scale(), halfWay, 1e-4f) << "not dropped to 0";
    // Starting part of the way up, the pop-in must still end at full size.
    Run(0.6f);
    EXPECT_NEAR(scale(), 1, 1e-4f);
}

TEST_F(Panels, LeavingDuringThePopInStillEndsHidden) {
    Enter();
    // 0.3 s is inside the pop-in, which is finished only at about 0.5 s.
    Run(0.3f);
    zone->OnTriggerExit(*player);
    Run(0.6f);
    EXPECT_FALSE(shown());
    // The scale is read right after re-entry, before a frame runs. A settle step still alive from
    // the first pop-in would have left it at 1.
    Enter();
    EXPECT_EQ(scale(), 0) << "the pop-in's settle did not bring the hidden panel back to full size";
}

TEST(SpeechUIGrid, EachKeeperHasALineTheOtherNeverSays) {
    eng::World world;
    world.BeginBatch();
    eng::GameObject* bubble = world.CreateObject("Bubble");
    auto* label = world.CreateObject("Text", &bubble->transform)->AddComponent<eng::Text>();
    auto* speech = bubble->AddComponent<game::SpeechUIGrid>();
    speech->speechText = label;
    world.EndBatch();

    // The keepers share three lines and each has one of its own.
    const struct {
        bool isBlacksmith;
        std::set<std::string> says;
    } cases[] = {{true, {"What do you need?", "Welcome!", "Good Day!", "Have a Look!"}},
                 {false, {"Welcome!", "Good Day!", "Have a Look!", "Let's trade!"}}};
    for (const auto& c : cases) {
        std::set<std::string> heard;
        // With four lines drawn evenly, the chance of missing one in 200 tries is about 1 in 10 to
        // the 24th.
        for (int i = 0; i < 200; ++i) {
            speech->Set({0, 0, 5}, c.isBlacksmith);
            heard.insert(label->text);
        }
        // Comparing whole sets catches both a line that never comes and one that belongs to the
        // other keeper.
        EXPECT_EQ(heard, c.says) << c.isBlacksmith;
    }
    EXPECT_TRUE(bubble->activeSelf());
}

TEST(Timer, TheRingFillsOverTheCooldownAndWarnsNearItsEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The target is the elapsed share held within 0 and 1: 3 left of 60 gives 0.95, 90 left gives
    // 0 and -5 left gives 1. The two rows with 3 left differ in colour and mark only because the
    // ring stands at 0.9 in one and 0.8 in the other. A NaN fill must still recover to its target.
    const struct {
        float max, current, standing;
        float target;
        eng::Color color;
        bool exclamation;
    } cases[] = {
        {60, 60, 0, 0, game::Timer::kGreen, false},       {60, 30, 0.48f, 0.5f, game::Timer::kYellow, false},
        {60, 3, 0.9f, 0.95f, game::Timer::kRed, true},    {60, 3, 0.8f, 0.95f, game::Timer::kOrange, false},
        {60, 90, 0.5f, 0, game::Timer::kGreen, false},    {60, -5, 0.1f, 1, game::Timer::kYellow, false},
        {60, 30, nan, 0.5f, game::Timer::kYellow, false},
    };
    for (const auto& c : cases) {
        eng::World world;
        world.BeginBatch();
        eng::GameObject* ring = world.CreateObject("Ring");
        auto* image = ring->AddComponent<eng::Image>();
        eng::GameObject* mark = world.CreateObject("Mark");
        auto* timer = ring->AddComponent<game::Timer>();
        timer->goExclamation = mark;
        world.EndBatch();
        // Green before the first SetTimer call.
        EXPECT_EQ(image->color, game::Timer::kGreen);

        // Set before the call, because the colour depends on where the ring stands at that moment
        // and not only on the time left.
        image->fillAmount = c.standing;
        timer->SetTimer(c.max, c.current);
        EXPECT_EQ(image->color, c.color) << c.current << " at " << c.standing;
        EXPECT_EQ(mark->activeSelf(), c.exclamation) << c.current << " at " << c.standing;
        // 60 steps of 0.02 s make 1.2 s, enough for the 1 s tween to end.
        for (int i = 0; i < 60; ++i)
            world.Step(0.02f);
        EXPECT_NEAR(image->fillAmount, c.target, 1e-5f) << "after the 1 s tween: " << c.current;
    }
}

// The first tower writes a 0/0 cooldown; the ring is read every frame while the
// cooldown is pulled at the flag, 30 writes a second.
TEST(Timer, AZeroMaximumFillsOrEmptiesTheRingAndEachCallReplacesTheRunningFill) {
    // With a maximum of 0 there is no share to compute: nothing left counts as full, and anything
    // left as empty.
    const struct { float current, target; } cases[] = {{0, 1}, {5, 0}};
    for (const auto& c : cases) {
        eng::World world;
        world.BeginBatch();
        auto* image = world.CreateObject("Ring")->AddComponent<eng::Image>();
        auto* timer = image->gameObject().AddComponent<game::Timer>();
        world.EndBatch();
        // Neither 0 nor 1, so the ring has to move to pass in both cases.
        image->fillAmount = 0.3f;
        timer->SetTimer(0, c.current);
        for (int i = 0; i < 60; ++i)
            world.Step(0.02f);
        EXPECT_EQ(image->fillAmount, c.target) << c.current << " left of 0";
    }
    eng::World world;
    world.BeginBatch();
    auto* image = world.CreateObject("Ring")->AddComponent<eng::Image>();
    auto* timer = image->gameObject().AddComponent<game::Timer>();
    world.EndBatch();
    // 30 calls, one per frame of 1/30 s, so each comes while the 1 s fill of the one before is
    // still running.
    for (int left = 60; left > 30; --left) {
        timer->SetTimer(60, static_cast<float>(left));
        world.Step(1.0f / 30);
    }
    // KillAll returns how many tweens it ended. If the calls piled up instead of replacing each
    // other, it would be more than 1.
    EXPECT_EQ(eng::Tween::KillAll(*timer), 1);
}

}  // namespace
