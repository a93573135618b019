#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

using namespace eng;

// Where a state stands in its clip after a jump (as a scaffold that is built piece by
// piece is put at a time) and after playing on: a clip that does not loop holds at
// its end, one that loops wraps.
TEST(Animator, CycleFractionAfterAJumpAndPlayingOn) {
    struct Case {
        bool loop;
        float length;
        float jumpTo;   // normalised time given to Play
        float playFor;  // seconds advanced after the jump
        float raw;      // normalised time: whole cycles and the fraction
        float fraction;
    } cases[] = {
        {false, 2, 0.5f, 0, 0.5f, 0.5f},   {false, 2, 2.4f, 0, 2.4f, 1},  // a jump past the end is the end
        {false, 2, 0.9f, 0.4f, 1.1f, 1},                                  // played past the end: held there
        {false, 2, -0.5f, 0, -0.5f, 0},    {false, 2, 1, 0, 1, 1},       {true, 2, 2.25f, 0, 2.25f, 0.25f},
        {true, 2, 0.9f, 0.4f, 1.1f, 0.1f}, {true, 2, 1, 0, 1, 0},        {true, 2, -0.25f, 0, -0.25f, 0.75f},
        {true, 2, -1e-9f, 0, -1e-9f, 0},  // rounds to a whole cycle: the start, not the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.loop ? "looping" : "once") + " jump " + std::to_string(c.jumpTo) + " play " +
                     std::to_string(c.playFor));
        World world;
        auto* animator = world.CreateObject("Scaffold")->AddComponent<Animator>();
        auto controller = std::make_shared<AnimatorController>();
        controller->AddLayer("Base");
        controller->AddState(0, "Idle");
        auto clip = std::make_shared<AnimationClip>();
        clip->length = c.length;
        clip->loop = c.loop;
        controller->AddState(0, "Tower Building", clip);
        animator->SetController(controller);

        animator->Play("Tower Building", 0, c.jumpTo);
        animator->Advance(c.playFor);
        AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.name, "Tower Building");
        EXPECT_NEAR(info.normalizedTime, c.raw, 1e-5f);
        EXPECT_NEAR(info.cycleFraction(), c.fraction, 1e-5f);
        EXPECT_LT(info.cycleFraction(), c.loop ? 1.0f : 1.0001f);
    }
}
