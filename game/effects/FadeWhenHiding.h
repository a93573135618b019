#pragma once
// A model that may stand between the camera and the character (a tree's crown):
// KeepInSight fades its renderer while it hides the character. Its box is the one
// around its model's parts, in the object's own space, taken once; the sphere in
// the world that bounds it is kept until the transform's version moves on, as
// most marked objects (crowns, houses, towers) never move.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/ModelRenderer.h"
#include "engine/scene/Describe.h"

namespace game {

class FadeWhenHiding : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<FadeWhenHiding>& c);

    // Null without a model renderer on the same object.
    eng::ModelRenderer* renderer() const { return renderer_.get(); }
    // Whether the segment from `from` to `to`, thickened by `radius`, crosses the
    // model as it stands now (a model scaled to nothing hides nothing).
    bool Crosses(eng::Vec3 from, eng::Vec3 to, float radius) const { return CrossesEither(from, to, to, radius); }
    // Either of the segments from `from` to `toA` and to `toB`: one look at the
    // world sphere for both, the exact box only for a segment that reaches it.
    bool CrossesEither(eng::Vec3 from, eng::Vec3 toA, eng::Vec3 toB, float radius) const;

protected:
    void Awake() override;

private:
    // The box grown by the margin of `radius`, bounded in the world, as the
    // transform stood at `version`.
    struct Bound {
        uint32_t version = 0;
        float radius = 0;
        bool valid = false;
        bool vanished = false;  // scaled to nothing
        float margin = 0, reach = 0;
        eng::Vec3 centre;
    };
    const Bound& BoundFor(float radius) const;

    eng::Ref<eng::ModelRenderer> renderer_;
    eng::Vec3 min_, max_;
    bool empty_ = true;
    mutable Bound bound_;
};

}  // namespace game
