#pragma once
// On the character: every model marked FadeWhenHiding that stands between the
// main camera and the character's body is faded to `fadedAlpha` (through its
// renderer's `fade`), and brought back once it no longer does, at `fadeSpeed` a
// second of real time, so that a tree's crown never hides the character chopping
// behind it. The marked models are those in the scene when the character starts.
//
// A frame looks only at the marked models in the grid cells under the sight lines
// and at those not yet back to a fade of 1: each model tells when it moves or wakes,
// so the others need no look at all. That holds while this is the only writer of a
// marked renderer's fade and `fadeSpeed` is not negative.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Describe.h"
#include "game/effects/FadeWhenHiding.h"
#include "game/effects/SightGrid.h"

namespace game {

class KeepInSight : public eng::Component, private FadeWhenHiding::Watcher {
public:
    static void Describe(eng::ClassBuilder<KeepInSight>& c);
    ~KeepInSight() override;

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
    struct Mark {
        eng::Ref<FadeWhenHiding> ref;
        uint32_t seen = 0;     // the last look that stepped its fade
        bool changed = false;  // queued in changed_
    };
    void MarkChanged(uint32_t key) override;
    // Takes the model's sphere for the current sight radius into the grid.
    void Place(uint32_t id);
    void PlaceAll();

    std::vector<Mark> marks_;
    std::vector<uint32_t> changed_;               // marks whose sphere may have changed since placed
    std::vector<uint32_t> fading_, stillFading_;  // marks whose fade was not 1 at the last look
    // The sight lines of the last walk over the grid, and the marks it found near them.
    struct Lines {
        eng::Vec3 eye, low, high;
    };
    Lines nearLines_;
    std::vector<uint32_t> near_;
    SightGrid grid_;
    float placedRadius_ = -1;  // the sight radius the grid's spheres were taken for
    uint32_t look_ = 0;
    eng::Ref<eng::Camera> camera_;
};

}  // namespace game
