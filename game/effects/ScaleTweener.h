#pragma once
// An endless pulse to 1.2 times the scale its object has at first activation; the
// pulse stops for good when the object is disabled.

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace game {

class ScaleTweener : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<ScaleTweener>& c);

protected:
    void Start() override;
    void OnDisable() override;
};

}  // namespace game
