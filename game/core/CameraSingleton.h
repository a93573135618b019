#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/core/Singleton.h"

namespace game {

// The host object of a camera; pulses the tap-to-start hint for as long as it lives.
class CameraSingleton : public Singleton<CameraSingleton> {
public:
    static void Describe(eng::ClassBuilder<CameraSingleton>& c);
    eng::Ref<eng::GameObject> taptostart;

protected:
    void Start() override;
};

}  // namespace game
