#pragma once
// Marks the wave view: a second camera whose post the main camera moves to during
// a wave. At the start of the game it writes that post to the log; it drives
// nothing.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Describe.h"

namespace game {

class WaveCam : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<WaveCam>& c);
    eng::Ref<eng::Camera> waveCamera;
    eng::Ref<eng::GameObject> camFinalPos;

    // "(x, y, z)" and "(x, y, z, w)", two decimals each.
    static std::string Text(eng::Vec3 v);
    static std::string Text(eng::Quat q);

protected:
    void Start() override;
};

}  // namespace game
