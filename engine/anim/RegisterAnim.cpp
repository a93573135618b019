/*
 * Makes the animation enums, data records and components known to the registry under fixed names.
 * Records go in from the inside out, so a state follows the clip it holds and the controller comes
 * after its layers.
 */
#include "engine/anim/RegisterAnim.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PoseDriver.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& reg) {
    // The numbers must equal the enumerators' values, which follow their order in the header:
    // inserting one there shifts those after it.
    reg.Enum<AnimatorParameterType>("AnimatorParameterType", {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
    reg.Enum<ConditionMode>("ConditionMode",
                            {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
    // Records before the classes whose fields hold them.
    reg.Record<AnimationEvent>("AnimationEvent");
    reg.Record<AnimationClip>("AnimationClip");
    reg.Record<AnimatorParameter>("AnimatorParameter");
    reg.Record<AnimatorCondition>("AnimatorCondition");
    reg.Record<AnimatorTransition>("AnimatorTransition");
    reg.Record<AnimatorState>("AnimatorState");
    reg.Record<AnimatorLayer>("AnimatorLayer");
    reg.Record<AnimatorController>("AnimatorController");
    reg.Record<PoseKey>("PoseKey");
    reg.Record<PoseTrack>("PoseTrack");
    reg.Class<Animator>("Animator");
    reg.Class<PoseDriver>("PoseDriver");
}

}  // namespace eng
