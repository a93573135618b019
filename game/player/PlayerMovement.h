#pragma once
// The player character: walks by the joystick through the character controller,
// turns its mesh to the walking direction, drives the run animation, stays on the
// ground each physics step, teleports on request, and wires the surviving camera
// and the fresh wave spawner each time it is enabled.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"

namespace eng {
class CharacterController;
}

namespace game {

class CameraFollow;

class PlayerMovement : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<PlayerMovement>& c);
    float speed = 5;
    eng::Ref<eng::CharacterController> cc;
    eng::Ref<eng::GameObject> playerMesh;
    eng::Ref<eng::Animator> animator;
    eng::Ref<CameraFollow> cameraFollow;
    bool onboardingComplete = false;
    bool isFingerDown = false;
    bool isTeleporting = false;

    void Teleport(eng::Vec3 pos);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void FixedUpdate() override;

    eng::Vec3 motion{};
    float rotationY = 0;
    float offsetY = 0.1f;

private:
    eng::Routine EndTeleport();
};

}  // namespace game
