#pragma once
// The main camera: follows the player at a fixed offset with damped smoothing; in
// wave mode flies to the wave viewpoint and drifts behind the first enemy; plays
// the intro tour for a new player; shakes on request.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Describe.h"
#include "game/core/IWaveTrack.h"
#include "game/core/Singleton.h"

namespace game {

class PlayerMovement;

class CameraFollow : public Singleton<CameraFollow> {
public:
    static void Describe(eng::ClassBuilder<CameraFollow>& c);
    static constexpr float kBlendDuration = 2.5f;

    float speed = 0.3f;  // smoothing time of the follow, seconds
    eng::Vec3 offset{};
    // From the first enemy while tracking; measured when tracking begins.
    eng::Vec3 waveOffset{};
    eng::Ref<eng::GameObject> target;  // its transform is followed
    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::GameObject> waveParticles;
    eng::Vec3 velocity{};
    bool inWaveMode = false;
    eng::Ref<PlayerMovement> playerMovement;
    eng::Ref<eng::Camera> waveCamera;
    eng::Ref<IWaveTrack> enemySpawner;  // the scene's spawner
    eng::Ref<eng::GameObject> teleportLocation;
    eng::Ref<eng::GameObject> goEnemyComingUI;
    eng::Ref<eng::GameObject> camFinalPos;
    float waveFollowSpeed = 0.02f;
    bool trackingWave = false;
    eng::Ref<eng::GameObject> camPos1, camPos2;
    bool onboarding = false;
    eng::Ref<eng::GameObject> welcomeUI;
    eng::Vec3 initialRot{45, 40, 0};

    void ChangeMode(bool toWaveMode);
    void Onboard();
    void CamShake();
    void ToggleWelcomeUI(bool on);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Where a listed enemy is: the spawner lists roots, which stay at the spawn
    // point while the body walks the path, so this is the body's ground position
    // at the root's height (the wave offset was measured from the spawn point on
    // the ground; the body rides above the path).
    eng::Vec3 WalkingPoint(eng::GameObject& root);
    void MoveCam();
    void TeleportPlayer();
    void SetOnboardActive(bool active);

    // The enemy tracked last and its walking body, looked up once per enemy.
    eng::Ref<eng::GameObject> trackedRoot_, trackedBody_;
    bool trackingFrom_ = false;  // waveOffset measured for this tracking
};

}  // namespace game
