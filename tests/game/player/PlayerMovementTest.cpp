/*
 * Walks a player over flat or split ground with a given joystick deflection and checks its
 * distance, heading, height and teleports. The tests write the joystick's static input directly,
 * without touches, then run the world for a time and compare transforms. A deflection stays in
 * force until a test changes it or its Field ends.
 */
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "game/player/PlayerMovement.h"

using playertest::Field;

TEST(PlayerMovement, SpeedGrowsWithTheSquareOfTheDeflection) {
    struct Case {
        eng::Vec2 input;
        float distancePerSecond;
    };
    // Speed is 4 times the squared deflection: half a deflection gives 4 × 0.25 = 1 unit in the
    // second.
    const Case cases[] = {{{0, 1}, 4}, {{0.5f, 0}, 1}, {{0, 0}, 0}};
    for (const auto& c : cases) {
        Field f;
        eng::Vec3 start = f.player->transform.position();
        game::Joystick::input = c.input;
        f.Run(1.0f);
        float moved = (f.player->transform.position() - start).Length();
        EXPECT_NEAR(moved, c.distancePerSecond, 0.05f) << c.input.x << "," << c.input.y;
        EXPECT_EQ(f.movement->isFingerDown, c.input.SqrLength() > 0);
    }
}

TEST(PlayerMovement, TheMeshFacesTheWalkAndKeepsItsHeadingWhenReleased) {
    struct Case {
        eng::Vec2 input;
        float yaw;
    };
    // Yaw is counted clockwise from +z and read back from 0 to 360, so a walk to the left is 270,
    // not -90.
    for (const auto& c : {Case{{1, 0}, 90}, Case{{0, -1}, 180}, Case{{-1, 0}, 270}}) {
        Field f;
        game::Joystick::input = c.input;
        f.Run(0.1f);
        game::Joystick::input = {};
        f.Run(0.1f);
        EXPECT_NEAR(f.mesh->transform.localEulerAngles().y, c.yaw, 0.01f);
        EXPECT_FALSE(f.movement->isFingerDown);
    }
}

TEST(PlayerMovement, TheGroundSnapHoldsTheHeightAndLeavesItOverAHole) {
    Field flat;
    flat.player->transform.SetPosition({0, 1.5f, 0});
    // Two steps are enough to bring the player from 1.5 down to 0.1 above the ground's top, which
    // is at 0.
    flat.Run(0.04f);
    EXPECT_NEAR(flat.player->transform.position().y, 0.1f, 1e-4f);

    Field hole(true);
    hole.player->transform.SetPosition({0, 0.5f, 0});
    hole.Run(0.1f);
    EXPECT_NEAR(hole.player->transform.position().y, 0.5f, 1e-4f);  // nothing within 3 below
}

TEST(PlayerMovement, ASecondTeleportWithinATenthOfASecondDoesNothing) {
    Field f;
    f.movement->Teleport({10, 0, 0});
    f.movement->Teleport({20, 0, 0});
    EXPECT_NEAR(f.player->transform.position().x, 10, 1e-4f);
    game::Joystick::input = {1, 0};
    f.Run(0.08f);
    EXPECT_NEAR(f.player->transform.position().x, 10, 1e-4f);  // blocked
    f.Run(0.1f);
    EXPECT_GT(f.player->transform.position().x, 10.1f);
    f.movement->Teleport({-5, 0, 0});
    EXPECT_NEAR(f.player->transform.position().x, -5, 1e-4f);
}
