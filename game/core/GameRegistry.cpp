#include "game/core/GameRegistry.h"

#include "engine/anim/RegisterAnim.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/RegisterAudio.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RegisterRender.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RegisterUi.h"
#include "game/core/CameraSingleton.h"
#include "game/core/EventSystemSingleton.h"
#include "game/core/LightSingleton.h"
#include "game/core/ResourceType.h"
#include "game/core/TouchInputSingleton.h"
#include "game/defence/EnemySpawner.h"
#include "game/flow/AudioManager.h"
#include "game/flow/ButtonController.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/CanvasSwitcher.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/NewLevelStart.h"
#include "game/flow/SplashScreenController.h"
#include "game/player/CameraFollow.h"
#include "game/player/Joystick.h"
#include "game/player/PlayerMovement.h"
#include "game/player/Portal.h"

namespace game {

namespace {
// Clip fields are written in scenes as clip names.
template <class T>
auto ClipProperty(std::shared_ptr<eng::AudioClip> T::*member) {
    return std::pair{
        [member](const T& t) { return eng::ClipName(t.*member); },
        [member](T& t, const std::string& name) { t.*member = eng::AudioClipLibrary::Global().Get(name); }};
}
}  // namespace

void RegisterGameComponents(eng::ComponentRegistry& reg) {
    reg.Enum<ResourceType>("ResourceType", {{"Wood", 0}, {"Stone", 1}, {"Iron", 2}, {"Coin", 3}, {"Gem", 4}});
    reg.Enum<CanvasType>("CanvasType", {{"MainMenu", 0},
                                        {"GameUI", 1},
                                        {"PauseMenu", 2},
                                        {"WinScreen", 3},
                                        {"LoseScreen", 4},
                                        {"LoadingScreen", 5},
                                        {"SplashScreen", 6},
                                        {"PreviousCanvas", 7},
                                        {"NewLevelStart", 8}});
    reg.Enum<Level>("Level", {{"Main", 0}});

    // Scene-wide hosts.
    reg.Class<CameraSingleton>("CameraSingleton").Field("taptostart", &CameraSingleton::taptostart);
    reg.Class<EventSystemSingleton>("EventSystemSingleton");
    reg.Class<TouchInputSingleton>("TouchInputSingleton");
    reg.Class<LightSingleton>("LightSingleton");

    // Flow.
    reg.Class<CanvasController>("CanvasController").Field("canvasType", &CanvasController::canvasType);
    reg.Class<CanvasManager>("CanvasManager")
        .Field("canvasControllerList", &CanvasManager::canvasControllerList)
        .Field("previousCanvasType", &CanvasManager::previousCanvasType)
        .Method("SwitchCanvas", &CanvasManager::SwitchCanvas);
    reg.Class<ButtonController>("ButtonController")
        .Field("isUI", &ButtonController::isUI)
        .Field("targetLevel", &ButtonController::targetLevel)
        .Field("switchCanvas", &ButtonController::switchCanvas)
        .Field("canvasType", &ButtonController::canvasType)
        .Method("OnButtonClicked", &ButtonController::OnButtonClicked);
    reg.Class<CanvasSwitcher>("CanvasSwitcher")
        .Field("desiredCanvasType", &CanvasSwitcher::desiredCanvasType)
        .Method("OnButtonClicked", &CanvasSwitcher::OnButtonClicked);
    reg.Class<LevelLoader>("LevelLoader");
    reg.Class<SplashScreenController>("SplashScreenController");
    reg.Class<NewLevelStart>("NewLevelStart").Method("StartLevel", &NewLevelStart::StartLevel);
    {
        auto [winGet, winSet] = ClipProperty(&AudioManager::winSound);
        auto [loseGet, loseSet] = ClipProperty(&AudioManager::loseSound);
        auto [posGet, posSet] = ClipProperty(&AudioManager::positiveFeedback);
        auto [negGet, negSet] = ClipProperty(&AudioManager::negativeFeedback);
        reg.Class<AudioManager>("AudioManager")
            .Field("audioSource", &AudioManager::audioSource)
            .Property<std::string>("winSound", winGet, winSet)
            .Property<std::string>("loseSound", loseGet, loseSet)
            .Property<std::string>("positiveFeedback", posGet, posSet)
            .Property<std::string>("negativeFeedback", negGet, negSet)
            .Field("audioOn", &AudioManager::audioOn)
            .Field("soundOffMain", &AudioManager::soundOffMain)
            .Field("soundOnMain", &AudioManager::soundOnMain)
            .Field("soundOffPause", &AudioManager::soundOffPause)
            .Field("soundOnPause", &AudioManager::soundOnPause)
            .Method("ToggleAudioOnOff", &AudioManager::ToggleAudioOnOff)
            .Method("PlayWinSound", &AudioManager::PlayWinSound)
            .Method("PlayLoseSound", &AudioManager::PlayLoseSound)
            .Method("PlayFeedbackSound", &AudioManager::PlayFeedbackSound);
    }
    reg.Class<GameManager>("GameManager")
        .Field("level", &GameManager::level)
        .Field("isGamePaused", &GameManager::isGamePaused)
        .Field("allLevelsFinished", &GameManager::allLevelsFinished)
        .Field("attemptNum", &GameManager::attemptNum)
        .Field("buttonOnboarded", &GameManager::buttonOnboarded)
        .Field("onboardActive", &GameManager::onboardActive)
        .Field("hapticOn", &GameManager::hapticOn)
        .Field("buttonRestart", &GameManager::buttonRestart)
        .Field("hapticOnMain", &GameManager::hapticOnMain)
        .Field("hapticOffMain", &GameManager::hapticOffMain)
        .Field("hapticOnPause", &GameManager::hapticOnPause)
        .Field("hapticOffPause", &GameManager::hapticOffPause)
        .Method("StartLevel", &GameManager::StartLevel)
        .Method("EndLevel", &GameManager::EndLevel)
        .Method("Pause", &GameManager::Pause)
        .Method("PauseWithoutCanvasChange", &GameManager::PauseWithoutCanvasChange)
        .Method("Resume", &GameManager::Resume)
        .Method("RestartLevel", &GameManager::RestartLevel)
        .Method("LoadLevelByIndex", &GameManager::LoadLevelByIndex)
        .Method("ToggleHapticOnOff", &GameManager::ToggleHapticOnOff);

    // Player.
    reg.Class<Joystick>("Joystick")
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Field("baseRect", &Joystick::baseRect)
        .Field("canvas", &Joystick::canvas)
        .Field("radius", &Joystick::radius)
        .Field("onboardActive", &Joystick::onboardActive)
        .Method("Fix", &Joystick::Fix);
    reg.Class<PlayerMovement>("PlayerMovement")
        .Field("speed", &PlayerMovement::speed)
        .Field("cc", &PlayerMovement::cc)
        .Field("playerMesh", &PlayerMovement::playerMesh)
        .Field("animator", &PlayerMovement::animator)
        .Field("cameraFollow", &PlayerMovement::cameraFollow)
        .Field("onboardingComplete", &PlayerMovement::onboardingComplete)
        .Field("isFingerDown", &PlayerMovement::isFingerDown)
        .Field("isTeleporting", &PlayerMovement::isTeleporting)
        .Field("motion", &PlayerMovement::motion)
        .Field("rotationY", &PlayerMovement::rotationY)
        .Field("offsetY", &PlayerMovement::offsetY);
    reg.Class<Portal>("Portal")
        .Field("otherPortal", &Portal::otherPortal)
        .Field("teleportPoint", &Portal::teleportPoint);
    reg.Class<CameraFollow>("CameraFollow")
        .Field("speed", &CameraFollow::speed)
        .Field("offset", &CameraFollow::offset)
        .Field("waveOffset", &CameraFollow::waveOffset)
        .Field("target", &CameraFollow::target)
        .Field("cam", &CameraFollow::cam)
        .Field("waveParticles", &CameraFollow::waveParticles)
        .Field("velocity", &CameraFollow::velocity)
        .Field("inWaveMode", &CameraFollow::inWaveMode)
        .Field("playerMovement", &CameraFollow::playerMovement)
        .Field("waveCamera", &CameraFollow::waveCamera)
        .Field("enemySpawner", &CameraFollow::enemySpawner)
        .Field("teleportLocation", &CameraFollow::teleportLocation)
        .Field("goEnemyComingUI", &CameraFollow::goEnemyComingUI)
        .Field("camFinalPos", &CameraFollow::camFinalPos)
        .Field("waveFollowSpeed", &CameraFollow::waveFollowSpeed)
        .Field("trackingWave", &CameraFollow::trackingWave)
        .Field("camPos1", &CameraFollow::camPos1)
        .Field("camPos2", &CameraFollow::camPos2)
        .Field("onboarding", &CameraFollow::onboarding)
        .Field("welcomeUI", &CameraFollow::welcomeUI)
        .Field("initialRot", &CameraFollow::initialRot)
        .Method("ChangeMode", &CameraFollow::ChangeMode)
        .Method("Onboard", &CameraFollow::Onboard)
        .Method("CamShake", &CameraFollow::CamShake)
        .Method("ToggleWelcomeUI", &CameraFollow::ToggleWelcomeUI);

    // Defence.
    reg.Class<EnemySpawner>("EnemySpawner")
        .Field("enemies", &EnemySpawner::enemies)
        .Field("goEnemyComingUI", &EnemySpawner::goEnemyComingUI)
        .Field("winPs", &EnemySpawner::winPs)
        .Field("cameraFollow", &EnemySpawner::cameraFollow);
}

// The physics classes the scenes name.
void RegisterPhysics(eng::ComponentRegistry& reg) {
    if (reg.FindClass("BoxCollider")) return;
    reg.Enum<eng::CapsuleAxis>("CapsuleAxis", {{"X", 0}, {"Y", 1}, {"Z", 2}});
    reg.Class<eng::Collider>("Collider").Field("isTrigger", &eng::Collider::isTrigger);
    reg.Class<eng::BoxCollider>("BoxCollider")
        .Inherits<eng::Collider>()
        .Field("center", &eng::BoxCollider::center)
        .Field("size", &eng::BoxCollider::size);
    reg.Class<eng::SphereCollider>("SphereCollider")
        .Inherits<eng::Collider>()
        .Field("center", &eng::SphereCollider::center)
        .Field("radius", &eng::SphereCollider::radius);
    reg.Class<eng::CapsuleCollider>("CapsuleCollider")
        .Inherits<eng::Collider>()
        .Field("center", &eng::CapsuleCollider::center)
        .Field("radius", &eng::CapsuleCollider::radius)
        .Field("height", &eng::CapsuleCollider::height)
        .Field("direction", &eng::CapsuleCollider::direction);
    reg.Class<eng::CharacterController>("CharacterController")
        .Inherits<eng::Collider>()
        .Field("center", &eng::CharacterController::center)
        .Field("radius", &eng::CharacterController::radius)
        .Field("height", &eng::CharacterController::height)
        .Field("slopeLimit", &eng::CharacterController::slopeLimit)
        .Field("skinWidth", &eng::CharacterController::skinWidth);
    reg.Class<eng::Rigidbody>("Rigidbody")
        .Field("mass", &eng::Rigidbody::mass)
        .Field("drag", &eng::Rigidbody::drag)
        .Field("useGravity", &eng::Rigidbody::useGravity)
        .Field("isKinematic", &eng::Rigidbody::isKinematic)
        .Field("velocity", &eng::Rigidbody::velocity);
}

void RegisterAllComponents(eng::ComponentRegistry& reg) {
    if (reg.FindClass("GameManager")) return;
    RegisterPhysics(reg);
    eng::RegisterUiComponents(reg);
    eng::RegisterRenderComponents(reg);
    eng::RegisterAnimComponents(reg);
    eng::RegisterAudioComponents(reg);
    RegisterGameComponents(reg);
    reg.InstallBindingInvoker();
}

}  // namespace game
