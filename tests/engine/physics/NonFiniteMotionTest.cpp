#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsTestUtil.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"

namespace physics_test {
namespace {

// A speed near the float limit times a direction overflows to infinity (or NaN);
// such a move used to reach an int cast and then put the character at NaN.
TEST(CharacterMotion, AMoveThatIsNotFiniteLeavesTheCharacterWhereItIsWithAnError) {
    const float inf = std::numeric_limits<float>::infinity();
    for (Vec3 motion : {Vec3{inf, 0, 0}, Vec3{3e38f, 3e38f, 0}, Vec3{0, 0, std::nanf("")}}) {
        World world;
        GameObject* player = world.CreateObject("Player");
        player->transform.SetPosition({0, 1, 0});
        auto* controller = player->AddComponent<CharacterController>();
        ScopedLogCapture capture;
        EXPECT_EQ(controller->Move(motion), kCollidedNone);
        EXPECT_EQ(player->transform.position(), (Vec3{0, 1, 0}));
        EXPECT_TRUE(capture.sink.Contains("the motion is not finite"));
        // The next ordinary move goes on from there.
        controller->Move({1, 0, 0});
        EXPECT_NEAR(player->transform.position().x, 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace physics_test
