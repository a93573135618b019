/*
 * Registers the fields of clips and their events, so that scene data can fill them by name.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/scene/ComponentRegistry.h"

namespace eng {

void AnimationEvent::Describe(ClassBuilder<AnimationEvent>& c) {
    ENG_FIELDS(c, normalizedTime, functionName, argument);
}

void AnimationClip::Describe(ClassBuilder<AnimationClip>& c) { ENG_FIELDS(c, name, length, loop, events); }

}  // namespace eng
