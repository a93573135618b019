#pragma once
// Runs an AnimatorController on a scene object, once per frame in game time.
//
// Each frame, in each layer: the first transition whose conditions hold switches
// the state (triggers it used are consumed), then the state's normalised time moves
// on by deltaTime × speed ÷ clip length, where speed is the state's speed times its
// speed parameter times the animator's speed. The clip events passed on the way
// fire (every cycle of a looping clip; once for a clip that does not loop), in
// layers whose weight is above 0, after all layers have moved. An event goes to
// `eventHandler` when one is set, otherwise through InvokeBinding to the animator's
// own object with an empty component class: the binding invoker calls the method on
// whichever component of that object has it. Then the pose drivers of this animator
// place their transforms.

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace eng {

class PoseDriver;

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;  // whole cycles plus the fraction of the current one
    float length = 0;          // seconds of one cycle
    float speed = 0;           // current playback rate (state × parameter × animator)
    bool loop = false;
    bool IsName(const std::string& state) const { return name == state; }
    // The fraction of a cycle: wrapped for looping clips, held at 1 past the end.
    float cycleFraction() const { return CycleFraction(normalizedTime, loop); }
    static float CycleFraction(float normalizedTime, bool loop);
};

class Animator : public Component {
public:
    static void Describe(ClassBuilder<Animator>& c);
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    bool applyRootMotion = false;
    float speed = 1;
    std::function<void(Animator&, const AnimationEvent&)> eventHandler;

    // Setting a controller resets the parameters and puts every layer in its default
    // state; problems in the controller are logged once, naming this object.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

    // Parameters. A name the controller lacks, or of another kind, is reported once
    // per name as a warning and changes nothing; reads of it give 0 / false.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    int GetLayerIndex(const std::string& layerName) const;
    // Clamped to [0, 1]; the first layer always weighs 1.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;

    // Jumps to a state. Layer -1 is the first layer that has it. Without a time, a
    // state that already plays goes on and another starts at 0; with a time the
    // state is put at it (events exactly at that time do not fire).
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    std::string currentStateName(int layer = 0) const;
    bool IsInState(const std::string& state, int layer = 0) const;

    // Moves every layer on by `seconds` of game time and fires the events passed.
    void Advance(float seconds);

    void Awake() override;
    void Update() override;

private:
    friend class PoseDriver;
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct LayerRuntime {
        int state = -1;
        float normalizedTime = 0;
        float weight = 1;
        bool inclusiveStart = false;  // an event at the entry time still fires
    };
    struct PendingEvent {
        const AnimationEvent* event;
    };

    // The controller's names as indices, found when the controller is set, so that
    // a frame compares numbers (a controller is complete before it is set).
    struct ResolvedTransition {
        int from = -1;  // -1 with anyFrom false: the state named does not exist
        bool anyFrom = false;
        int to = -1;
        std::vector<int> conditionParams;  // the parameter each condition names, or -1
    };
    struct ResolvedLayer {
        std::vector<ResolvedTransition> transitions;
        std::vector<int> speedParams;  // per state: its float speed parameter, or -1
    };

    int ParamIndex(const std::string& name, AnimatorParameterType type, const char* op) const;
    void Warn(const std::string& key, const std::string& message) const;
    void Resolve();
    bool ConditionHolds(const AnimatorCondition& c, int param) const;
    void Enter(int layer, int state, float normalizedTime, bool inclusive);
    float StateRate(const AnimatorState& s, int speedParam) const;
    void Dispatch(const AnimationEvent& e);

    std::shared_ptr<AnimatorController> controller_;
    std::vector<ParamValue> params_;
    std::vector<LayerRuntime> layers_;
    std::vector<ResolvedLayer> resolved_;
    std::vector<Ref<PoseDriver>> drivers_;
    // Kept between frames so that a frame allocates nothing.
    std::vector<const AnimationEvent*> eventOrder_;
    std::vector<Ref<PoseDriver>> driverScratch_;
    mutable std::set<std::string> warned_;
};

}  // namespace eng
