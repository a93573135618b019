#pragma once
// On the character: every model marked FadeWhenHiding that stands between the
// main camera and the character's body is faded to `fadedAlpha` (through its
// renderer's `fade`), and brought back once it no longer does, at `fadeSpeed` a
// second of real time, so that a tree's crown never hides the character chopping
// behind it. The marked models are those in the scene when the character starts.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Describe.h"
#include "game/effects/FadeWhenHiding.h"

namespace game {

class KeepInSight : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<KeepInSight>& c);

    float fadedAlpha = 0.3f;
    float fadeSpeed = 4;       // fade a second
    float sightRadius = 0.3f;  // how thick the lines of sight are
    // The lines of sight run from the camera to these heights above the
    // character's origin: its middle and its head.
    float lowSight = 0.8f, highSight = 1.9f;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    std::vector<eng::Ref<FadeWhenHiding>> marked_;
    eng::Ref<eng::Camera> camera_;
};

}  // namespace game
