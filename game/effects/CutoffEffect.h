#pragma once
// The dissolve that ends a dead enemy: after `delay` seconds of game time the body
// takes the kill material, its weapon hides, and "_Cutoff_Height" moves from its
// start to `cutoffEndValue` over `duration` seconds, a physics step at a time;
// then the whole enemy (the root of this object's tree) is destroyed. The
// renderers below the body's object (a head, arms) dissolve with it.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Describe.h"

namespace game {

class CutoffEffect : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<CutoffEffect>& c);
    static inline const std::string kCutoffProperty = "_Cutoff_Height";

    eng::Ref<eng::Renderer> bodyRenderer;
    eng::Material killMaterial;
    eng::Ref<eng::GameObject> goWeapon;
    float delay = 1;
    float duration = 1;
    float cutoffStartValue = 0;  // 0: the kill material's own value
    float cutoffEndValue = -5;

    void ProcessCutoff();

protected:
    void Start() override;

private:
    eng::Routine Dissolve(float d, float v);
};

}  // namespace game
