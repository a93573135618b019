#include "game/player/PlayerMovement.h"

#include <cmath>
#include <string>

#include "engine/core/PortableMath.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/NameChecks.h"
#include "game/core/SceneNames.h"
#include "game/player/CameraFollow.h"
#include "game/player/Joystick.h"

namespace game {

namespace {
// Made once: the animator is told them every frame.
const std::string kRun = "Run";
const std::string kRunSpeed = "RunSpeed";
}  // namespace

void PlayerMovement::Awake() { world().time.targetFrameRate = 60; }

void PlayerMovement::Start() {
    eng::Transform* first = transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
    if (!animator && first) animator = first->gameObject().GetComponent<eng::Animator>();
    if (!cc) cc = gameObject().GetComponent<eng::CharacterController>();
    if (!playerMesh && first) playerMesh = &first->gameObject();
    if (!cameraFollow)
        if (eng::GameObject* camera = FindTagged(*this, tags::kMainCamera))
            cameraFollow = camera->GetComponent<CameraFollow>();
}

void PlayerMovement::OnEnable() {
    // The camera survives scene loads while the player is new, so every fresh
    // player hands itself to the camera again. (The camera and the spawner name
    // each other in the scene, and the load points the kept camera at the fresh
    // spawner.)
    cameraFollow = world().FindObjectOfType<CameraFollow>();
    CameraFollow* camera = cameraFollow.get();
    if (!camera) return;
    camera->playerMovement = this;
    camera->target = &gameObject();
    if (eng::GameObject* spot = FindTagged(*this, tags::kPlayerWavePosition)) camera->teleportLocation = spot;
    camera->inWaveMode = false;
    camera->trackingWave = false;
}

void PlayerMovement::Update() {
    eng::Animator* anim = animator.get();
    motion = {};
    if (isTeleporting) {
        if (anim) anim->SetBool(kRun, false);
        return;
    }
    eng::Vec2 in = Joystick::input;
    world().time.targetFrameRate = 60;
    // Only the mesh child ever turns, so forward and right are the level's own axes.
    motion = transform().forward() * in.y + transform().right() * in.x;
    if (anim) {
        anim->SetBool(kRun, Joystick::IsMoving());
        anim->SetFloat(kRunSpeed, 1);
    }
    // Speed grows with the square of the deflection: half deflection walks at a
    // quarter of full speed.
    motion = motion * (Joystick::RadiusF() * speed);
    if (eng::CharacterController* controller = cc.get()) controller->Move(motion * time().deltaTime);
    isFingerDown = in.SqrLength() > 9.9999994e-11f;
    if (isFingerDown) {
        rotationY = eng::Atan2(in.x, in.y);
        if (eng::GameObject* mesh = playerMesh.get())
            mesh->transform.SetLocalRotation(eng::Quat::Euler(0, rotationY * 57.29578f, 0));
    }
}

void PlayerMovement::FixedUpdate() {
    // Starting 2 above the player with a length of 5, the ray finds ground from 2 above to 3 below
    // the current position. A miss leaves the height as it is.
    eng::Vec3 origin = transform().position() + eng::Vec3{0, 2, 0};
    eng::RaycastHit hit;
    if (eng::Physics::Of(world()).Raycast(origin, {0, -1, 0}, hit, 5.0f))
        transform().SetPosition(hit.point + eng::Vec3{0, offsetY, 0});
}

void PlayerMovement::Teleport(eng::Vec3 pos) {
    // Requests during the 0.1 second hold are dropped, so a portal trigger entered on arrival
    // cannot send the player straight back.
    if (isTeleporting) return;
    isTeleporting = true;
    transform().root().SetPosition(pos);
    if (CameraFollow* camera = cameraFollow.get()) camera->transform().SetPosition(pos + camera->offset);
    StartRoutine(EndTeleport());
}

eng::Routine PlayerMovement::EndTeleport() {
    co_await eng::WaitSeconds{0.1f};
    isTeleporting = false;
}

void PlayerMovement::Describe(eng::ClassBuilder<PlayerMovement>& c) {
    ENG_FIELDS(c, speed, cc, playerMesh, animator, cameraFollow, onboardingComplete, isFingerDown, isTeleporting,
               motion, rotationY, offsetY);
    c.Check([](const PlayerMovement& m, eng::LoadCheck& check) {
        const eng::Transform& t = check.object().transform;
        const eng::Animator* a = m.animator           ? m.animator.get()
                                 : t.childCount() > 0 ? t.GetChild(0)->gameObject().GetComponent<eng::Animator>()
                                                      : nullptr;
        CheckParameter(check, a, kRun, eng::AnimatorParameterType::Bool);
        CheckParameter(check, a, kRunSpeed, eng::AnimatorParameterType::Float);
    });
}

}  // namespace game
