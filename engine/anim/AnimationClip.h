#pragma once
// A clip: its length in seconds, whether it loops, and events at normalised times
// (0 = start, 1 = end of one cycle). An event names a method of a component on the
// animator's object and an optional argument.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Describe.h"

namespace eng {

struct AnimationEvent {
    static void Describe(ClassBuilder<AnimationEvent>& c);
    float normalizedTime = 0;
    std::string functionName;
    BindingArgument argument;
};

struct AnimationClip {
    static void Describe(ClassBuilder<AnimationClip>& c);
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimationEvent> events;
};

}  // namespace eng
