#pragma once
// The main camera: follows the player at a fixed offset with damped smoothing; in
// wave mode flies to the wave viewpoint and drifts behind the first enemy; plays
// the intro tour for a new player; shakes on request.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/Describe.h"
#include "game/core/Singleton.h"

namespace game {

class EnemySpawner;
class PlayerMovement;

class CameraFollow : public Singleton<CameraFollow> {
public:
    static void Describe(eng::ClassBuilder<CameraFollow>& c);
    static constexpr float kBlendDuration = 2.5f;

    float speed = 0.3f;  // smoothing time of the follow, seconds
    eng::Vec3 offset{};
    eng::Vec3 waveOffset{};
    eng::Ref<eng::GameObject> target;  // its transform is followed
    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::GameObject> waveParticles;
    eng::Vec3 velocity{};
    bool inWaveMode = false;
    eng::Ref<PlayerMovement> playerMovement;
    eng::Ref<eng::Camera> waveCamera;
    eng::Ref<EnemySpawner> enemySpawner;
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
    void MoveCam();
    void TeleportPlayer();
    void SetOnboardActive(bool active);
};

}  // namespace game
