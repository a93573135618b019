#pragma once
// A trigger volume on the enemy path: the first enemy through it starts the
// camera's drift behind the wave.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace game {

class CameraFollow;

class EnemyTrigger : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<EnemyTrigger>& c);
    eng::Ref<CameraFollow> cameraFollow;

protected:
    void OnTriggerEnter(eng::Collider& other) override;
};

}  // namespace game
