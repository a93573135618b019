#include "engine/anim/RegisterAnim.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PoseDriver.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

void RegisterAnimComponents(ComponentRegistry& reg) {
    // Controllers are written inside the animator that uses them, so a scene holds
    // its characters' whole state machines; each animator gets its own copy.
    reg.Enum<AnimatorParameterType>("AnimatorParameterType", {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
    reg.Enum<ConditionMode>("ConditionMode",
                            {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
    reg.Record<AnimationEvent>("AnimationEvent")
        .Field("normalizedTime", &AnimationEvent::normalizedTime)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("argument", &AnimationEvent::argument);
    reg.Record<AnimationClip>("AnimationClip")
        .Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("events", &AnimationClip::events);
    reg.Record<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    reg.Record<AnimatorCondition>("AnimatorCondition")
        .Field("mode", &AnimatorCondition::mode)
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("threshold", &AnimatorCondition::threshold);
    reg.Record<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("offset", &AnimatorTransition::offset)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    reg.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Property<AnimationClip>(
            "clip", [](const AnimatorState& s) { return s.clip ? *s.clip : AnimationClip{}; },
            [](AnimatorState& s, const AnimationClip& c) { s.clip = std::make_shared<AnimationClip>(c); })
        .Field("speed", &AnimatorState::speed)
        .Field("speedParameter", &AnimatorState::speedParameter);
    reg.Record<AnimatorLayer>("AnimatorLayer")
        .Field("name", &AnimatorLayer::name)
        .Field("defaultWeight", &AnimatorLayer::defaultWeight)
        .Field("defaultState", &AnimatorLayer::defaultState)
        .Field("states", &AnimatorLayer::states)
        .Field("transitions", &AnimatorLayer::transitions);
    reg.Record<AnimatorController>("AnimatorController")
        .Field("name", &AnimatorController::name)
        .Field("parameters", &AnimatorController::parameters)
        .Field("layers", &AnimatorController::layers);
    reg.Record<PoseKey>("PoseKey")
        .Field("time", &PoseKey::time)
        .Field("position", &PoseKey::position)
        .Field("euler", &PoseKey::euler);
    reg.Class<Animator>("Animator")
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Property<AnimatorController>(
            "controller", [](const Animator& a) { return a.controller() ? *a.controller() : AnimatorController{}; },
            [](Animator& a, const AnimatorController& c) { a.SetController(std::make_shared<AnimatorController>(c)); })
        .Method("SetTrigger", &Animator::SetTrigger);
    reg.Class<PoseDriver>("PoseDriver")
        .Field("animator", &PoseDriver::animator)
        .Field("layer", &PoseDriver::layer)
        .Field("state", &PoseDriver::state)
        .Field("keys", &PoseDriver::keys);
}

}  // namespace eng
