/*
 * Builds, searches and checks the controller data that an Animator runs. States, transitions and
 * parameters refer to each other by name, and the builders accept any name, so a controller can be
 * put together in any order within a layer. Validate then reports the names that lead nowhere, and
 * the two Lacks functions answer the same question for a single name used by code. The Describe
 * functions list the fields by which the data is saved and loaded.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

const char* AnimatorParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

// The index returned is what Animator keeps as a layer's current state. The match is exact, and
// with duplicate names the first state wins, so a later one cannot be reached by name.
int AnimatorLayer::FindState(const std::string& state) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

// The reference points into the parameters vector: fill in the defaults before adding another
// parameter, which may move the elements. The other builders' references have the same limit
// within their own lists.
AnimatorParameter& AnimatorController::AddParameter(const std::string& n, AnimatorParameterType type) {
    parameters.push_back({n, type});
    return parameters.back();
}

AnimatorLayer& AnimatorController::AddLayer(const std::string& n, float defaultWeight) {
    layers.push_back({});
    layers.back().name = n;
    layers.back().defaultWeight = defaultWeight;
    return layers.back();
}

AnimatorState& AnimatorController::AddState(int layer, const std::string& n, std::shared_ptr<AnimationClip> clip) {
    // at() throws std::out_of_range for a layer not yet added. A negative index throws too, since
    // the cast turns it into a huge number.
    auto& states = layers.at(static_cast<size_t>(layer)).states;
    states.push_back({});
    states.back().name = n;
    states.back().clip = std::move(clip);
    return states.back();
}

// Appends at the end, and Animator takes the first transition that holds, so the order of calls is
// the order of priority. An empty from means any state.
AnimatorTransition& AnimatorController::AddTransition(int layer, const std::string& from, const std::string& to,
                                                      std::vector<AnimatorCondition> conditions) {
    auto& ts = layers.at(static_cast<size_t>(layer)).transitions;
    ts.push_back({});
    ts.back().from = from;
    ts.back().to = to;
    ts.back().conditions = std::move(conditions);
    return ts.back();
}

// The pointer leads into the parameters vector, which Animator::Resolve relies on to work out an
// index. It is valid until that vector changes.
const AnimatorParameter* AnimatorController::FindParameter(const std::string& n) const {
    for (const auto& p : parameters)
        if (p.name == n) return &p;
    return nullptr;
}

// Collects all problems instead of stopping at the first, and changes nothing. Empty names that
// have a meaning of their own (no default state, no speed parameter, any source state) are not
// problems.
std::vector<std::string> AnimatorController::Validate() const {
    std::vector<std::string> problems;
    for (const AnimatorLayer& layer : layers) {
        std::string where = "layer '" + layer.name + "'";
        if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
            problems.push_back(where + ": default state '" + layer.defaultState + "' does not exist");
        for (const AnimatorState& s : layer.states) {
            if (s.speedParameter.empty()) continue;
            const AnimatorParameter* p = FindParameter(s.speedParameter);
            if (!p || p->type != AnimatorParameterType::Float)
                problems.push_back(where + " state '" + s.name + "': speed parameter '" + s.speedParameter +
                                   "' is not a float parameter");
        }
        for (const AnimatorTransition& t : layer.transitions) {
            // Gives, for example, "layer 'Base' transition '<any>' -> 'Jump'", which is put before
            // each problem of this transition. One transition can add several lines: source,
            // target and each condition.
            std::string tw = where + " transition '" + (t.from.empty() ? "<any>" : t.from) + "' -> '" + t.to + "'";
            if (!t.from.empty() && layer.FindState(t.from) < 0) problems.push_back(tw + ": no state '" + t.from + "'");
            if (layer.FindState(t.to) < 0) problems.push_back(tw + ": no state '" + t.to + "'");
            for (const AnimatorCondition& c : t.conditions)
                if (!FindParameter(c.parameter)) problems.push_back(tw + ": no parameter '" + c.parameter + "'");
        }
    }
    return problems;
}

// The type must match exactly, so a trigger does not pass for a bool here, although
// Animator::GetBool would read it. Asking for a float "Run" that is a bool gives: no float
// parameter "Run" in controller "Player" (it is a bool).
std::string AnimatorController::LacksParameter(const std::string& n, AnimatorParameterType type) const {
    const AnimatorParameter* p = FindParameter(n);
    if (p && p->type == type) return "";
    std::string why = std::string("no ") + AnimatorParameterTypeName(type) + " parameter \"" + n +
                      "\" in controller \"" + name + "\"";
    return p ? why + " (it is a " + AnimatorParameterTypeName(p->type) + ")" : why;
}

// A layer number past the end matches no layer and so gives the message, not an exception.
std::string AnimatorController::LacksState(const std::string& state, int layer) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if ((layer < 0 || static_cast<size_t>(layer) == i) && layers[i].FindState(state) >= 0) return "";
    return "no state \"" + state + "\" in " +
           (layer < 0 ? std::string("any layer") : "layer " + std::to_string(layer)) + " of controller \"" + name +
           "\"";
}

void AnimatorParameter::Describe(ClassBuilder<AnimatorParameter>& c) {
    ENG_FIELDS(c, name, type, defaultFloat, defaultInt, defaultBool);
}

void AnimatorCondition::Describe(ClassBuilder<AnimatorCondition>& c) { ENG_FIELDS(c, mode, parameter, threshold); }

void AnimatorTransition::Describe(ClassBuilder<AnimatorTransition>& c) {
    ENG_FIELDS(c, from, to, conditions, hasExitTime, exitTime, offset, canTransitionToSelf);
}

// The clip is held by pointer but described by value: a state without one yields a default clip,
// and setting stores a fresh copy, so later changes to the source clip do not reach the state.
void AnimatorState::Describe(ClassBuilder<AnimatorState>& c) {
    // A state's clip is written inside it; each state read from a file gets its own.
    ENG_FIELDS(c, name).Property<AnimationClip>(
        "clip", [](const AnimatorState& s) { return s.clip ? *s.clip : AnimationClip{}; },
        [](AnimatorState& s, const AnimationClip& clip) { s.clip = std::make_shared<AnimationClip>(clip); });
    ENG_FIELDS(c, speed, speedParameter);
}

// States and transitions are described by name, never by index, so a loaded controller still needs
// Animator::SetController to resolve them.
void AnimatorLayer::Describe(ClassBuilder<AnimatorLayer>& c) {
    ENG_FIELDS(c, name, defaultWeight, defaultState, states, transitions);
}

void AnimatorController::Describe(ClassBuilder<AnimatorController>& c) { ENG_FIELDS(c, name, parameters, layers); }

}  // namespace eng
