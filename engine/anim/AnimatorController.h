#pragma once
// The state machines an Animator runs, shared by every animator that uses them:
// parameters, and layers of states joined by transitions on parameter conditions.
// Transitions switch at once (no blending): a headless model has no pose to blend,
// and what the game relies on is which state plays and where in its clip.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Describe.h"

namespace eng {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

const char* AnimatorParameterTypeName(AnimatorParameterType type);

struct AnimatorParameter {
    static void Describe(ClassBuilder<AnimatorParameter>& c);
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode {
    If,     // bool or trigger set
    IfNot,  // bool clear
    Greater,
    Less,
    Equals,  // int parameters
    NotEqual
};

struct AnimatorCondition {
    static void Describe(ClassBuilder<AnimatorCondition>& c);
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    static void Describe(ClassBuilder<AnimatorTransition>& c);
    std::string from;  // empty: from any state of the layer
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1;                // normalised time the source state must have reached
    float offset = 0;                  // normalised time the destination starts at
    bool canTransitionToSelf = false;  // for transitions from any state
};

struct AnimatorState {
    static void Describe(ClassBuilder<AnimatorState>& c);
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // none: a one-second state with no events
    float speed = 1;
    std::string speedParameter;  // a float parameter multiplying speed; empty for none
};

struct AnimatorLayer {
    static void Describe(ClassBuilder<AnimatorLayer>& c);
    std::string name;
    float defaultWeight = 1;   // the first layer always weighs 1
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // checked in order
    int FindState(const std::string& state) const;
};

struct AnimatorController {
    static void Describe(ClassBuilder<AnimatorController>& c);
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Builders; each returns what it added so that the caller can fill in the rest.
    AnimatorParameter& AddParameter(const std::string& name, AnimatorParameterType type);
    AnimatorLayer& AddLayer(const std::string& name, float defaultWeight = 1);
    AnimatorState& AddState(int layer, const std::string& name, std::shared_ptr<AnimationClip> clip = nullptr);
    AnimatorTransition& AddTransition(int layer, const std::string& from, const std::string& to,
                                      std::vector<AnimatorCondition> conditions = {});

    const AnimatorParameter* FindParameter(const std::string& name) const;
    // Everything that names something missing (a state, a parameter of the wrong
    // kind), one line each; empty when the controller is sound.
    std::vector<std::string> Validate() const;
    // What is wrong with code's use of a name ("no Bool parameter \"Run\" in
    // controller \"Player\""), or "" when the controller has it. Layer -1: any layer.
    std::string LacksParameter(const std::string& name, AnimatorParameterType type) const;
    std::string LacksState(const std::string& state, int layer = -1) const;
};

}  // namespace eng
