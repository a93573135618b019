#pragma once
// Switches one object on at its own first activation.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace game {

class CustomScript : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<CustomScript>& c);
    eng::Ref<eng::GameObject> bt;

protected:
    void Start() override;
};

}  // namespace game
