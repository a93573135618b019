#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchSimulator.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/player/Joystick.h"

using eng::Vec2;

namespace {

// A screen-space canvas with the joystick's objects under their scene names.
struct Stick {
    eng::World world;
    eng::TouchSimulator fingers;
    game::Joystick* joystick = nullptr;
    eng::GameObject* ring = nullptr;

    explicit Stick(int width = 1080, int height = 1920, float deadZone = 0) {
        eng::InputSystem::Of(world).SetScreenSize(width, height);
        // The whole hierarchy and the dead zone are in place before the batch ends, so the
        // joystick is complete when the first step runs.
        world.BeginBatch();
        eng::GameObject* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<eng::Canvas>()->referenceResolution = {1080, 1920};
        eng::GameObject* area = world.CreateObject("Floating Joystick", &canvas->transform);
        auto* areaRect = area->AddComponent<eng::RectTransform>();
        // Anchors in opposite corners with no size delta stretch the area over the whole canvas,
        // so every touch in these tests starts inside it.
        areaRect->anchorMin = {0, 0};
        areaRect->anchorMax = {1, 1};
        areaRect->sizeDelta = {0, 0};
        ring = world.CreateObject("Joystick Background", &area->transform);
        ring->AddComponent<eng::RectTransform>()->sizeDelta = {300, 300};  // radius 150 canvas units
        world.CreateObject("Joystick Handle", &ring->transform)->AddComponent<eng::RectTransform>()->sizeDelta = {100,
                                                                                                                  100};
        joystick = area->AddComponent<game::Joystick>();
        joystick->deadZone = deadZone;
        world.EndBatch();
        world.Step(0.02f);
    }
    void Frame() {
        // The events go in before the step so that this same step sees them. With nothing queued,
        // a finger that is down is simply held.
        fingers.Send(eng::InputSystem::Of(world));
        world.Step(0.02f);
    }
    // Down at `from`, then a move of `by` pixels, frame by frame.
    void Drag(Vec2 from, Vec2 by) {
        // The press gets a frame of its own, so the move is measured from where the finger went
        // down. The finger is still down on return; a test that needs a release lifts it itself.
        fingers.Down(0, from);
        Frame();
        fingers.MoveTo(0, from + by);
        Frame();
    }
    float pixelsPerRadius() { return 150 * joystick->canvas->scaleFactor(); }
};

}  // namespace

TEST(Joystick, InputIsTheDragInRingRadiiClampedToOne) {
    struct Case {
        float deadZone;
        Vec2 radii;  // drag in ring radii
        Vec2 expected;
    };
    // Past the dead zone the drag is not rescaled: 0.3 with a dead zone of 0.2 stays 0.3.
    const Case cases[] = {
        {0, {0.5f, 0}, {0.5f, 0}},                                   // half a radius
        {0, {0, -3}, {0, -1}},                                       // three radii: exactly one, same direction
        {0, {0.3f, 0.4f}, {0.3f, 0.4f}}, {0.2f, {0.1f, 0}, {0, 0}},  // inside the dead zone
        {0.2f, {0.3f, 0}, {0.3f, 0}},
    };
    for (const auto& c : cases) {
        Stick s(1080, 1920, c.deadZone);
        float r = s.pixelsPerRadius();
        s.Drag({540, 900}, c.radii * r);
        EXPECT_NEAR(game::Joystick::input.x, c.expected.x, 1e-4f) << c.radii.x << "," << c.radii.y;
        EXPECT_NEAR(game::Joystick::input.y, c.expected.y, 1e-4f) << c.radii.x << "," << c.radii.y;
        EXPECT_EQ(game::Joystick::IsMoving(), c.expected.SqrLength() > 0);
        // The knob follows the input and stays centred inside the dead zone.
        Vec2 knob = s.joystick->handle->anchoredPosition;
        // The knob moves in canvas units: an input of 0.5 puts it at 75, and a clamped input of 1
        // at 150, on the ring's edge.
        EXPECT_NEAR(knob.x, c.expected.x * 150, 1e-2f);
        EXPECT_NEAR(knob.y, c.expected.y * 150, 1e-2f);
    }
}

TEST(Joystick, TheInputDoesNotDependOnTheScreenResolution) {
    // All three sizes share the reference's 9:16 shape, so the width alone gives the scale: the
    // drag is 37.5 pixels at 540 wide and 150 at 2160.
    for (auto [w, h] : {std::pair{1080, 1920}, {540, 960}, {2160, 3840}}) {
        Stick s(w, h);
        float scale = static_cast<float>(w) / 1080;
        s.Drag({w * 0.5f, h * 0.4f}, {75 * scale, 0});  // half a radius on every screen
        EXPECT_NEAR(game::Joystick::input.x, 0.5f, 1e-4f) << w;
    }
}

TEST(Joystick, HoldingKeepsTheInputAndLiftingHidesTheRing) {
    Stick s;
    s.Drag({540, 900}, {0, 75});
    EXPECT_TRUE(s.ring->activeSelf());
    EXPECT_NEAR(game::Joystick::position.x, 540, 1e-3f);
    for (int i = 0; i < 5; ++i)
        s.Frame();  // stationary
    EXPECT_NEAR(game::Joystick::RadiusF(), 0.5f, 1e-4f);
    s.fingers.Up(0);
    s.Frame();
    EXPECT_EQ(game::Joystick::input, Vec2{});
    EXPECT_FALSE(s.ring->activeSelf());
    EXPECT_EQ(s.joystick->handle->anchoredPosition, Vec2{});
}

TEST(Joystick, BlockedWhileOnboardingOrWhileAControlIsSelected) {
    Stick s;
    s.joystick->onboardActive = true;
    s.Drag({540, 900}, {0, 75});
    EXPECT_EQ(game::Joystick::input, Vec2{});
    EXPECT_FALSE(s.ring->activeSelf());
    // Lifted before the block is cleared, so the second half begins with a fresh press.
    s.fingers.Up(0);
    s.Frame();

    s.joystick->onboardActive = false;
    // A finger that goes down on a button selects it; its drag is the button's.
    s.world.CreateObject("EventSystem")->AddComponent<eng::EventSystem>();
    eng::GameObject* button = s.world.CreateObject("Button", &s.world.Find("Canvas")->transform);
    // Large enough to hold the whole drag below, which starts at the screen's centre and moves 75
    // of the 150 units to the edge.
    button->AddComponent<eng::RectTransform>()->sizeDelta = {300, 300};
    button->AddComponent<eng::Image>();
    button->AddComponent<eng::Button>();
    s.Drag({540, 960}, {0, 75});
    EXPECT_EQ(game::Joystick::input, Vec2{});
}

TEST(Joystick, WithoutItsAreaNoTouchIsTaken) {
    Stick s;
    s.joystick->baseRect = nullptr;
    s.Drag({540, 900}, {0, 75});
    EXPECT_EQ(game::Joystick::input, Vec2{});
    EXPECT_FALSE(s.ring->activeSelf());
}

// The finger that put the ring down steers; a second one resting when it lifts does
// not take over (it would steer from the old ring at full deflection), only a new
// touch-down does.
TEST(Joystick, OnlyTheFingerThatBeganTheRingSteers) {
    Stick s;
    float r = s.pixelsPerRadius();
    s.Drag({540, 900}, {0, 0.5f * r});
    s.fingers.Down(1, {900, 1500});  // resting
    s.Frame();
    s.fingers.MoveTo(1, {910, 1500});
    s.Frame();
    EXPECT_NEAR(game::Joystick::input.y, 0.5f, 1e-4f) << "a second finger moved the ring's input";
    s.fingers.Up(0);
    s.Frame();
    EXPECT_EQ(game::Joystick::input, Vec2{});
    s.fingers.MoveTo(1, {900, 1400});
    s.Frame();
    EXPECT_EQ(game::Joystick::input, Vec2{}) << "the resting finger took over";
    EXPECT_FALSE(s.ring->activeSelf());

    // A new finger going down while the other still rests takes the ring.
    s.fingers.Down(2, {300, 600});
    s.Frame();
    s.fingers.MoveTo(2, {300 + 0.25f * r, 600});
    s.Frame();
    EXPECT_NEAR(game::Joystick::input.x, 0.25f, 1e-4f);
    EXPECT_NEAR(game::Joystick::position.x, 300, 1e-3f);
    s.fingers.Up(2);
    s.Frame();
    // The resting finger steers once it lifts and touches again.
    s.fingers.Up(1);
    s.Frame();
    s.Drag({700, 800}, {-0.5f * r, 0});
    EXPECT_NEAR(game::Joystick::input.x, -0.5f, 1e-4f);
}
