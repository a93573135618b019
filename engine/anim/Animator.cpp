/*
 * Runs an AnimatorController's state machines and fires the clip events they pass. SetController
 * is the reset point: it copies the parameter defaults, puts each layer in its starting state and
 * has Resolve turn names into indices. After that params_ runs parallel to the controller's
 * parameters, and layers_ and resolved_ to its layers, so one index serves both sides and the
 * controller's lists must keep their order and size while it is set. Setters and Play change this
 * state between steps; Advance reads it, takes transitions, moves time, and only then calls event
 * handlers and pose drivers, which may themselves change the animator.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/PoseDriver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

namespace {
// A clip of length 0 would make time jump without bound.
constexpr float kMinLength = 1e-4f;
// More cycles than this in one step fire their events only once each step: a frame
// that long is a stall, not a thousand swings.
constexpr int kMaxCyclesPerStep = 64;
// The cycle a normalised time is in. A huge speed takes the time past the int range
// (or to infinity); such times stop short of the ends so that k1 - 64 cannot overflow.
int CycleOf(float normalizedTime) {
    constexpr float kLimit = 2.0e9f;
    // floor, not a cast, so that times before 0 land in the cycle below: -0.25 is in cycle -1,
    // where a cast would give 0.
    float cycle = std::floor(normalizedTime);
    if (!(cycle > -kLimit)) return -static_cast<int>(kLimit);  // NaN too
    if (cycle > kLimit) return static_cast<int>(kLimit);
    return static_cast<int>(cycle);
}
}  // namespace

float AnimatorStateInfo::CycleFraction(float normalizedTime, bool loop) {
    if (!loop) return Clamp01(normalizedTime);
    // Subtracting the floor also wraps negative times: 2.75 gives 0.75, and -0.25 gives -0.25 -
    // (-1) = 0.75.
    float f = normalizedTime - std::floor(normalizedTime);
    // A time just below a whole cycle rounds up to 1: that is the next cycle's start.
    return f < 1 ? f : 0.0f;
}

// The key decides what counts as the same problem: insert reports false for a key already in
// warned_, and the message is dropped. The set is mutable so that const readers such as GetFloat
// can warn, and SetController empties it, so a new controller is reported afresh.
void Animator::Warn(const std::string& key, const std::string& message) const {
    if (!warned_.insert(key).second) return;
    Log::Warning("Animator " + gameObject().path() + ": " + message);
}

// A null controller leaves all the lists empty, so layerCount() is 0 and the layer queries give
// their defaults. Problems found by Validate are logged but do not stop the setup: names that do
// not exist become -1 in Resolve, and Advance passes over them.
void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    params_.clear();
    layers_.clear();
    resolved_.clear();
    warned_.clear();
    if (!controller_) return;
    for (const std::string& problem : controller_->Validate())
        Log::Error("Animator " + gameObject().path() + " controller '" + controller_->name + "' " + problem);
    // All three defaults are copied whatever the parameter's type, in the controller's order, so
    // that a position in parameters is also the position in params_. A trigger uses the bool, so
    // one with defaultBool true starts out set.
    for (const AnimatorParameter& p : controller_->parameters)
        params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    for (size_t i = 0; i < controller_->layers.size(); ++i) {
        const AnimatorLayer& def = controller_->layers[i];
        LayerRuntime l;
        l.weight = i == 0 ? 1.0f : Clamp01(def.defaultWeight);
        if (!def.states.empty()) {
            // An unknown default state falls back to the first one. A layer without states keeps
            // state -1, which Advance skips.
            int s = def.defaultState.empty() ? 0 : def.FindState(def.defaultState);
            l.state = s < 0 ? 0 : s;
            // Lets an event at time 0 of the starting state fire in the first step; without it the
            // step's window would leave out its own start.
            l.inclusiveStart = true;
        }
        layers_.push_back(l);
    }
    Resolve();
}

// Appends one ResolvedLayer per layer, so resolved_ must be empty and controller_ set when this is
// called. The indices are a snapshot: reordering states or parameters afterwards would make them
// point at the wrong entries.
void Animator::Resolve() {
    const AnimatorController& c = *controller_;
    auto param = [&](const std::string& name) {
        const AnimatorParameter* p = c.FindParameter(name);
        // FindParameter returns a pointer into the parameters vector, so its distance from the
        // first element is the index.
        return p ? static_cast<int>(p - c.parameters.data()) : -1;
    };
    for (const AnimatorLayer& def : c.layers) {
        ResolvedLayer& out = resolved_.emplace_back();
        for (const AnimatorTransition& t : def.transitions) {
            ResolvedTransition& r = out.transitions.emplace_back();
            r.anyFrom = t.from.empty();
            // Both cases store -1, but anyFrom tells them apart. A named state that does not exist
            // never equals a playing state, whose index is at least 0, so that transition is never
            // taken.
            r.from = r.anyFrom ? -1 : def.FindState(t.from);
            r.to = def.FindState(t.to);
            // Missing parameters are stored as -1 rather than left out, because Advance uses one
            // index for both the conditions and this list.
            for (const AnimatorCondition& cond : t.conditions)
                r.conditionParams.push_back(param(cond.parameter));
        }
        for (const AnimatorState& st : def.states) {
            int p = st.speedParameter.empty() ? -1 : param(st.speedParameter);
            // StateRate multiplies by the float value without looking at the type. For a bool or
            // int parameter that value is just its unused default, normally 0, which would freeze
            // the state.
            if (p >= 0 && c.parameters[static_cast<size_t>(p)].type != AnimatorParameterType::Float) p = -1;
            out.speedParams.push_back(p);
        }
    }
}

// Finds a parameter for the accessors below, or warns and returns -1, which they treat as "do
// nothing" or "return zero". The first parameter with the name decides; a later duplicate is not
// considered even if its type fits.
int Animator::ParamIndex(const std::string& name, AnimatorParameterType type, const char* op) const {
    if (!controller_) {
        Warn("<no controller>", "has no controller; parameter '" + name + "' is ignored");
        return -1;
    }
    const auto& ps = controller_->parameters;
    for (size_t i = 0; i < ps.size(); ++i) {
        if (ps[i].name != name) continue;
        bool boolish = (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) &&
                       (ps[i].type == AnimatorParameterType::Bool || ps[i].type == AnimatorParameterType::Trigger);
        // Bool and trigger can stand in for each other when reading but not when writing: GetBool
        // on a trigger tells whether it is set, while SetBool on it warns. The readers must
        // therefore pass exactly "Get" as op.
        if (ps[i].type == type || (boolish && std::string(op) == "Get")) return static_cast<int>(i);
        // The key includes op, so a wrong SetFloat and a wrong SetBool on one name are each
        // reported, while all reads share one key.
        Warn(name + "/" + op, std::string(op) + " of " + AnimatorParameterTypeName(type) + " parameter '" + name +
                                  "', which is a " + AnimatorParameterTypeName(ps[i].type) + " parameter");
        return -1;
    }
    Warn(name, "no parameter '" + name + "' in controller '" + controller_->name + "'");
    return -1;
}

void Animator::SetBool(const std::string& n, bool v) {
    if (int i = ParamIndex(n, AnimatorParameterType::Bool, "SetBool"); i >= 0) params_[i].b = v;
}
bool Animator::GetBool(const std::string& n) const {
    int i = ParamIndex(n, AnimatorParameterType::Bool, "Get");
    return i >= 0 && params_[i].b;
}
void Animator::SetFloat(const std::string& n, float v) {
    if (int i = ParamIndex(n, AnimatorParameterType::Float, "SetFloat"); i >= 0) params_[i].f = v;
}
float Animator::GetFloat(const std::string& n) const {
    int i = ParamIndex(n, AnimatorParameterType::Float, "Get");
    return i >= 0 ? params_[i].f : 0.0f;
}
void Animator::SetInteger(const std::string& n, int v) {
    if (int i = ParamIndex(n, AnimatorParameterType::Int, "SetInteger"); i >= 0) params_[i].i = v;
}
int Animator::GetInteger(const std::string& n) const {
    int i = ParamIndex(n, AnimatorParameterType::Int, "Get");
    return i >= 0 ? params_[i].i : 0;
}
// The trigger stays set until a transition that names it is taken or ResetTrigger clears it, so
// setting it twice before then counts once.
void Animator::SetTrigger(const std::string& n) {
    if (int i = ParamIndex(n, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) params_[i].b = true;
}
void Animator::ResetTrigger(const std::string& n) {
    if (int i = ParamIndex(n, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) params_[i].b = false;
}
bool Animator::HasParameter(const std::string& n) const { return controller_ && controller_->FindParameter(n); }

int Animator::GetLayerIndex(const std::string& layerName) const {
    if (!controller_) return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// Layer 0 is a valid index but its weight is left alone without a warning. A weight of 0 silences
// a layer's events, yet its states and time go on moving in Advance.
void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        Warn("layer/" + std::to_string(layer), "no layer " + std::to_string(layer));
        return;
    }
    if (layer > 0) layers_[static_cast<size_t>(layer)].weight = Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return layers_[static_cast<size_t>(layer)].weight;
}

// Shared by Play and by transitions. The indices must already be valid, and the weight is not
// touched. No event fires here; inclusive only tells the next Advance whether an event exactly at
// normalizedTime counts.
void Animator::Enter(int layer, int state, float normalizedTime, bool inclusive) {
    LayerRuntime& l = layers_[static_cast<size_t>(layer)];
    l.state = state;
    l.normalizedTime = normalizedTime;
    l.inclusiveStart = inclusive;
}

// Takes effect at once, without looking at transitions or conditions. With no controller there are
// no layers to search, so the call ends in the warning.
void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    int li = -1, si = -1;
    for (int i = 0; i < layerCount(); ++i) {
        if (layer >= 0 && i != layer) continue;
        // si is overwritten for each layer searched, so it is meaningful only once li has been
        // set.
        si = controller_->layers[static_cast<size_t>(i)].FindState(state);
        if (si >= 0) {
            li = i;
            break;
        }
    }
    if (li < 0) {
        Warn("play/" + state + "/" + std::to_string(layer),
             "Play: no state '" + state + "'" + (layer >= 0 ? " in layer " + std::to_string(layer) : ""));
        return;
    }
    // kKeepTime is minus infinity, which compares equal to itself, so an explicit 0 is not
    // mistaken for "no time given". Play("Run") while Run plays changes nothing; Play("Run", -1,
    // 0) restarts it, without firing an event at 0.
    if (normalizedTime == kKeepTime) {
        if (layers_[static_cast<size_t>(li)].state != si) Enter(li, si, 0, true);
    } else {
        Enter(li, si, normalizedTime, false);
    }
}

// A bad layer, or one without states, gives a default info with an empty name and no warning. The
// length is the clip's own, not raised to kMinLength as it is in Advance.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= layerCount()) return info;
    const LayerRuntime& l = layers_[static_cast<size_t>(layer)];
    if (l.state < 0) return info;
    const AnimatorState& s = controller_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(l.state)];
    info.name = s.name;
    info.normalizedTime = l.normalizedTime;
    info.length = s.clip ? s.clip->length : 1.0f;
    info.loop = s.clip ? s.clip->loop : false;
    info.speed = StateRate(s, resolved_[static_cast<size_t>(layer)].speedParams[static_cast<size_t>(l.state)]);
    return info;
}

std::string Animator::currentStateName(int layer) const { return GetCurrentAnimatorStateInfo(layer).name; }

bool Animator::IsInState(const std::string& state, int layer) const {
    return GetCurrentAnimatorStateInfo(layer).name == state;
}

bool Animator::ConditionHolds(const AnimatorCondition& c, int param) const {
    // A condition on a missing parameter fails in every mode, IfNot included, so its transition
    // stays shut instead of opening by accident.
    if (param < 0) return false;
    const AnimatorParameter* p = &controller_->parameters[static_cast<size_t>(param)];
    const ParamValue& v = params_[static_cast<size_t>(param)];
    float x = p->type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    switch (c.mode) {
        case ConditionMode::If:
            return v.b;
        case ConditionMode::IfNot:
            return !v.b;
        case ConditionMode::Greater:
            return x > c.threshold;
        case ConditionMode::Less:
            return x < c.threshold;
        case ConditionMode::Equals:
            return x == c.threshold;
        case ConditionMode::NotEqual:
            return x != c.threshold;
    }
    return false;
}

// The factors multiply: state speed 1.5, animator speed 2 and parameter 0.5 give 1.5. A zero
// anywhere holds the time still, and a negative product runs it backwards, in which case Advance
// fires no events.
float Animator::StateRate(const AnimatorState& s, int speedParam) const {
    float r = s.speed * speed;
    if (speedParam >= 0) r *= params_[static_cast<size_t>(speedParam)].f;
    return r;
}

// The handler replaces the binding call rather than adding to it. Otherwise the event goes to a
// method on this object, with no component class named.
void Animator::Dispatch(const AnimationEvent& e) {
    if (eventHandler) {
        eventHandler(*this, e);
        return;
    }
    Binding b;
    b.target = &gameObject();
    b.method = e.functionName;
    b.argument = e.argument;
    InvokeBinding(b);
}

// Works in two phases. The loop moves all layers and only collects events; handlers run after it,
// because one may call Play or SetController and so change layers_ and resolved_ while the loop
// holds references into them.
void Animator::Advance(float seconds) {
    if (!controller_) return;
    std::shared_ptr<AnimatorController> keep = controller_;  // a handler may change the controller
    // Holds copies, so an event outlives whatever a handler does to the clip it came from.
    std::vector<AnimationEvent> fired;
    for (size_t li = 0; li < layers_.size(); ++li) {
        LayerRuntime& l = layers_[li];
        const AnimatorLayer& def = keep->layers[li];
        const ResolvedLayer& names = resolved_[li];
        if (l.state < 0) continue;
        for (size_t ti = 0; ti < def.transitions.size(); ++ti) {
            const AnimatorTransition& t = def.transitions[ti];
            const ResolvedTransition& rt = names.transitions[ti];
            if (!rt.anyFrom && rt.from != l.state) continue;
            const int to = rt.to;
            // The self check covers only transitions from any state, which would otherwise restart
            // their target each step while their conditions hold. A transition that names its own
            // state as source is allowed.
            if (to < 0 || (rt.anyFrom && to == l.state && !t.canTransitionToSelf)) continue;
            // Compares the whole running time, not the fraction of the cycle: with exitTime 0.9, a
            // looping state at 2.3 may leave at once. The time is the one reached before this
            // step's move.
            if (t.hasExitTime && l.normalizedTime < t.exitTime) continue;
            bool hold = true;
            for (size_t ci = 0; ci < t.conditions.size() && hold; ++ci)
                hold = ConditionHolds(t.conditions[ci], rt.conditionParams[ci]);
            if (!hold) continue;
            // Triggers are cleared only when the transition is taken, so one that fails on another
            // condition keeps them for later. Layers run in order, so a trigger used by layer 0 is
            // already clear when layer 1 looks at it.
            for (int p : rt.conditionParams)
                if (p >= 0 && keep->parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger)
                    params_[static_cast<size_t>(p)].b = false;
            // One transition per layer per step: going from A through B to C takes two steps. The
            // new state then receives the whole of this step's time below.
            Enter(static_cast<int>(li), to, t.offset, true);
            break;
        }
        const AnimatorState& s = def.states[static_cast<size_t>(l.state)];
        float length = s.clip ? std::max(s.clip->length, kMinLength) : 1.0f;
        float prev = l.normalizedTime;
        // With 0.5 seconds, rate 2 and a 4-second clip the time grows by 0.5 * 2 / 4 = 0.25
        // cycles. It is not wrapped or clamped, so it keeps counting cycles.
        float cur = prev + seconds * StateRate(s, names.speedParams[static_cast<size_t>(l.state)]) / length;
        l.normalizedTime = cur;
        bool weighs = li == 0 || l.weight > 0;
        // A step that does not move still goes on when the start is inclusive, so an event at the
        // entry time fires even with a delta of 0.
        if (!weighs || !s.clip || cur < prev || (cur == prev && !l.inclusiveStart)) continue;
        std::vector<const AnimationEvent*>& events = eventOrder_;  // no handler runs before the dispatch below
        events.clear();
        for (const AnimationEvent& e : s.clip->events)
            events.push_back(&e);
        auto earlier = [](const AnimationEvent* a, const AnimationEvent* b) {
            return a->normalizedTime < b->normalizedTime;
        };
        // Testing first spares the usual, already ordered clip the sort, which may allocate. The
        // stable sort keeps events at equal times in the clip's order.
        if (!std::is_sorted(events.begin(), events.end(), earlier))
            std::stable_sort(events.begin(), events.end(), earlier);
        int k0 = s.clip->loop ? CycleOf(prev) : 0;
        int k1 = s.clip->loop ? CycleOf(cur) : 0;
        // Keeps the latest cycles: moving from cycle 0 to cycle 1000 scans 936 to 1000 and drops
        // the events before them.
        k0 = std::max(k0, k1 - kMaxCyclesPerStep);
        for (int k = k0; k <= k1; ++k)
            for (const AnimationEvent* e : events) {
                // The window excludes prev and includes cur, so an event exactly on a step's end
                // fires there and not again in the next step. From 0.9 to 2.1, an event at 0.5 is
                // tried at 0.5, 1.5 and 2.5, and only 1.5 fires.
                float v = static_cast<float>(k) + e->normalizedTime;
                if ((v > prev || (l.inclusiveStart && v == prev)) && v <= cur) fired.push_back(*e);
            }
        l.inclusiveStart = false;
    }
    for (const AnimationEvent& e : fired)
        Dispatch(e);
    // A copy: a driver may be disabled, and so leave the list, while the poses are placed.
    std::vector<Ref<PoseDriver>>& drivers = driverScratch_;
    drivers = drivers_;
    // Runs after the events, so the poses show any state a handler has just switched to. Each
    // driver is tested right before its turn, because an earlier one may have disabled it.
    for (const Ref<PoseDriver>& d : drivers)
        if (d && d->isActiveAndEnabled()) d->Apply(*this);
}

void Animator::Awake() {
    // Skipped when layers exist already, so a state or parameter set before Awake is not reset.
    if (controller_ && layers_.empty()) SetController(controller_);
}

void Animator::Update() { Advance(time().deltaTime); }

void Animator::Describe(ClassBuilder<Animator>& c) {
    // The controller is written inside the animator that uses it, so a scene holds
    // its characters' whole state machines; each animator gets its own copy.
    ENG_FIELDS(c, applyRootMotion, speed)
        .Property<AnimatorController>(
            "controller", [](const Animator& a) { return a.controller() ? *a.controller() : AnimatorController{}; },
            [](Animator& a, const AnimatorController& controller) {
                // Going through SetController makes a loaded controller start its layers and
                // resolve its names just like one set from code.
                a.SetController(std::make_shared<AnimatorController>(controller));
            });
    ENG_METHODS(c, SetTrigger);
    // The controller's own names, and the methods its clips' events call by name
    // on a component of this object.
    c.Check([](const Animator& a, LoadCheck& check) {
        const AnimatorController* controller = a.controller().get();
        if (!controller) return;
        // Stops at the first problem and fails the load check, whereas SetController logs them all
        // and carries on.
        for (const std::string& problem : controller->Validate())
            return check.Fail("controller", "controller \"" + controller->name + "\" " + problem);
        // With a handler set, Dispatch never calls a method by name, so the names need not match
        // any.
        if (a.eventHandler) return;
        Binding event;
        // Mirrors the binding Dispatch builds, so the check asks about the same call that would be
        // made in play. The cast is needed because the binding's target is not const; here it is
        // only passed to CanInvoke.
        event.target = Ref<GameObject>(const_cast<GameObject*>(&check.object()));
        for (const AnimatorLayer& layer : controller->layers)
            for (const AnimatorState& state : layer.states) {
                if (!state.clip) continue;
                for (const AnimationEvent& e : state.clip->events) {
                    event.method = e.functionName;
                    event.argument = e.argument;
                    std::string error;
                    if (!check.registry().CanInvoke(event, error))
                        return check.Fail("controller", "state \"" + state.name + "\", clip \"" + state.clip->name +
                                                            "\", event \"" + e.functionName + "\": " + error);
                }
            }
    });
}

}  // namespace eng
