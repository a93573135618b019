/*
 * Writes a controller as JSON into an animator's field through the component registry, then steps
 * the world to see its states and events work, and reads the field back. The components must be
 * registered before the registry can write or read the field. The run in between shows that the
 * data became a working controller and was not merely stored.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/RegisterAnim.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

using eng::Json;

// A controller written as scene data runs as one built in code would: parameters,
// states with speed parameters, transitions on conditions, clip events.
TEST(RegisterAnim, AControllerAuthoredAsDataRunsItsStates) {
    eng::ComponentRegistry reg;
    eng::RegisterAnimComponents(reg);
    eng::World world;
    eng::GameObject* go = world.CreateObject("Player");
    auto* animator = go->AddComponent<eng::Animator>();
    // The first transition names no source state and still leads out of Idle once Run is set.
    const Json controller = Json::parse(R"({
        "name": "Player",
        "parameters": [{"name": "Run", "type": "Bool"}, {"name": "RunSpeed", "type": "Float", "defaultFloat": 1}],
        "layers": [{
            "name": "Base",
            "states": [{"name": "Idle"},
                       {"name": "Run", "speedParameter": "RunSpeed",
                        "clip": {"name": "Run", "length": 0.5, "events": [{"normalizedTime": 0.5, "functionName": "Step"}]}}],
            "transitions": [{"to": "Run", "conditions": [{"mode": "If", "parameter": "Run"}]},
                            {"from": "Run", "to": "Idle", "conditions": [{"mode": "IfNot", "parameter": "Run"}]}]
        }]
    })");
    std::string error;
    ASSERT_TRUE(reg.WriteField(*animator, "controller", controller, error)) << error;
    int steps = 0;
    animator->eventHandler = [&](eng::Animator&, const eng::AnimationEvent& e) { steps += e.functionName == "Step"; };
    world.Step(0.02f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->SetBool("Run", true);
    // RunSpeed is never set, so its default of 1 applies: Step falls at 0.25 s and 0.75 s, and the
    // next would come at 1.25 s.
    for (int i = 0; i < 50; ++i)
        world.Step(0.02f);  // 1 s: two cycles of the half-second clip
    EXPECT_EQ(animator->currentStateName(), "Run");
    EXPECT_EQ(steps, 2);
    animator->SetBool("Run", false);
    world.Step(0.02f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // The controller reads back as it was written.
    Json back = reg.ReadField(*animator, "controller");
    // Samples the deepest nested value and an enum, which must come back as its name.
    EXPECT_EQ(back["layers"][0]["states"][1]["clip"]["events"][0]["functionName"], "Step");
    EXPECT_EQ(back["parameters"][1]["type"], "Float");
}
