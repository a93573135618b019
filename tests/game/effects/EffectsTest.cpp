/*
 * Puts small effect components on bare objects in a new Stage, runs simulated time past the
 * expected end and looks at what is left. Frames pass only through Stage::Run, so between two runs
 * nothing moves except by direct calls. Objects that should disappear are watched through
 * eng::Ref, which turns false once they are destroyed, where a plain pointer would dangle.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "game/core/CurrentWorld.h"
#include "game/effects/AutoDestruct.h"
#include "game/effects/CustomScript.h"
#include "game/effects/CutoffEffect.h"
#include "game/effects/RangeTweener.h"
#include "game/effects/ScaleTweener.h"

namespace {

struct Stage {
    eng::World world;
    // Declared after world, so it is built on a finished world and destroyed before it. Swapping
    // the two members would break that order.
    game::ScopedCurrentWorld current{world};
    void Run(float seconds, float dt = 0.02f) {
        // The small margin stops rounding in the repeated addition from adding a step: Run(0.14f)
        // makes 7 steps, not 8.
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            world.Step(dt);
    }
};

}  // namespace

// A start value of 0 means the kill material's own; any other is the start itself.
TEST(CutoffEffect, StartsFromTheGivenValueOrTheMaterialsOwn) {
    struct Case {
        float startValue;
        float expectedStart;
    } cases[] = {{0, 3}, {1, 1}, {-2, -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startValue);
        Stage s;
        eng::GameObject* root = s.world.CreateObject("Enemy");
        eng::GameObject* body = s.world.CreateObject("Body", &root->transform);
        eng::GameObject* weapon = s.world.CreateObject("Weapon", &root->transform);
        auto* renderer = body->AddComponent<eng::MeshRenderer>();
        auto* cut = body->AddComponent<game::CutoffEffect>();
        // Differs from the other start values, so the case with 0 can pass only by reading the
        // material.
        cut->killMaterial.SetFloat("_Cutoff_Height", 3);
        cut->cutoffStartValue = c.startValue;
        cut->goWeapon = weapon;
        cut->delay = 0.1f;
        s.Run(0.02f);
        eng::Ref<eng::GameObject> alive(root);
        cut->ProcessCutoff();
        s.Run(0.14f);  // the delay and the first physics step
        ASSERT_TRUE(renderer->hasOwnMaterial());
        EXPECT_FALSE(weapon->activeSelf());
        // A few physics steps of the second's way from the start towards -5.
        const float done = (c.expectedStart - renderer->material().GetFloat("_Cutoff_Height")) / (c.expectedStart + 5);
        EXPECT_GT(done, 0);
        EXPECT_LT(done, 0.1f);
        s.Run(1.0f);
        // The effect sits on the body, but it is the root that has to be gone.
        EXPECT_FALSE(alive);
    }
}

TEST(AutoDestruct, RemovesItsObjectOnceTheEffectIsNotPlaying) {
    Stage s;
    s.world.BeginBatch();  // the effects' settings in place before they wake
    eng::GameObject* idle = s.world.CreateObject("Idle");
    idle->AddComponent<eng::ParticleSystem>()->playOnAwake = false;
    idle->AddComponent<game::AutoDestruct>();
    eng::GameObject* burst = s.world.CreateObject("Burst");
    auto* ps = burst->AddComponent<eng::ParticleSystem>();
    // Particles are emitted for 0.5 s and live 0.2 s, so the burst is over by about 0.7 s. It has
    // to survive the first step and be gone after the further second.
    ps->duration = 0.5f;
    ps->loop = false;
    ps->startLifetime = 0.2f;
    burst->AddComponent<game::AutoDestruct>();
    s.world.EndBatch();
    eng::Ref<eng::GameObject> a(idle), b(burst);
    s.Run(0.02f);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    s.Run(1);
    EXPECT_FALSE(b);
}

TEST(RangeTweener, RisesTenAboveItsFirstPlaceAndHides) {
    Stage s;
    eng::GameObject* go = s.world.CreateObject("Popup");
    go->transform.SetLocalPosition({1, 2, 3});
    go->AddComponent<game::RangeTweener>();
    s.Run(1.02f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_NEAR(go->transform.localPosition().y, 12, 1e-4f);
    // A second rise measured from the present place would end at 22. The check for 12 shows that
    // the target stays tied to the first one.
    go->SetActive(true);  // not moved back: it stands at the target already
    s.Run(1.02f);
    EXPECT_NEAR(go->transform.localPosition().y, 12, 1e-4f);
    EXPECT_FALSE(go->activeSelf());
}

TEST(ScaleTweener, PulsesUntilDisabledAndNotAgain) {
    Stage s;
    eng::GameObject* go = s.world.CreateObject("Pulse");
    go->transform.SetLocalScale({2, 2, 2});
    go->AddComponent<game::ScaleTweener>();
    // After about half a second the pulse is near its peak, 1.2 times the starting scale of 2.
    s.Run(0.52f);
    EXPECT_NEAR(go->transform.localScale().x, 2.4f, 0.02f);
    go->SetActive(false);
    const eng::Vec3 held = go->transform.localScale();
    go->SetActive(true);
    s.Run(0.3f);
    // Compared exactly, since any movement in the 15 steps after switching back on would mean that
    // the pulse had resumed.
    EXPECT_EQ(go->transform.localScale(), held);
}

TEST(CustomScript, SwitchesItsObjectOnAtFirstActivation) {
    Stage s;
    eng::GameObject* target = s.world.CreateObject("Button");
    target->SetActive(false);
    // The target is assigned before any step has run. The check that follows shows that adding the
    // component does not switch the target on by itself; the first step does.
    s.world.CreateObject("Script")->AddComponent<game::CustomScript>()->bt = target;
    EXPECT_FALSE(target->activeSelf());
    s.Run(0.02f);
    EXPECT_TRUE(target->activeSelf());
}
