#pragma once
// Removes its object at the end of any frame in which its particle effect is not
// playing (a finished burst, or one never started).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Describe.h"

namespace game {

class AutoDestruct : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<AutoDestruct>& c);
    eng::Ref<eng::ParticleSystem> ps;

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace game
