#pragma once
// A model that may stand between the camera and the character (a tree's crown):
// KeepInSight fades its renderer while it hides the character. Its box is the one
// around its model's parts, in the object's own space, taken once.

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
    bool Crosses(eng::Vec3 from, eng::Vec3 to, float radius) const;

protected:
    void Awake() override;

private:
    eng::Ref<eng::ModelRenderer> renderer_;
    eng::Vec3 min_, max_;
    bool empty_ = true;
};

}  // namespace game
