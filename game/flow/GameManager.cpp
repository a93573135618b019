/*
 * Takes a level from the first touch through its end or restart, and reports each step to the
 * analytics services. A finger down starts the level once; EndLevel reports the result and, on a
 * loss, brings up the lose screen; RestartLevel resets the progress, reloads the scene and lets a
 * touch start it again. Pausing sets the world's time scale to 0 and keeps the old one aside, so
 * other code should go through TimeScale and SetTimeScale.
 */
#include "game/flow/GameManager.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/Attribution.h"
#include "game/core/GameMath.h"
#include "game/core/MissWarnings.h"
#include "game/core/SavePoints.h"
#include "game/core/SceneNames.h"
#include "game/core/Services.h"
#include "game/flow/AudioManager.h"
#include "game/flow/CanvasManager.h"
#include "game/flow/Level.h"
#include "game/flow/LevelLoader.h"

namespace game {

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void GameManager::Awake() {
    Singleton::Awake();
    // The copy a reloaded scene brings runs these too, before it goes at the end of
    // the frame; starting the ad service twice is harmless.
    Services& services = GetServices();
    services.adMediation->AddInitializedHandler([] {});
    services.adMediation->SetSdkKey(services.GetSettings().adSdkKey);
    services.adMediation->Initialize();
    canvasManager = CanvasManager::GetInstance();
    audioManager = AudioManager::GetInstance();
    // Only the registered instance takes over the stored haptic choice; with none stored, hapticOn
    // and the icons stay as the scene set them.
    if (!IsRegistered()) return;
    if (std::optional<bool> stored = services.preferences.Get(PlayerPreferences::kHaptics)) {
        hapticOn = *stored;
        ShowHapticSwitch();
    }
}

void GameManager::Start() {
    Services& services = GetServices();
    services.publisherAnalytics->HideDebugOverlay();
    services.analytics->Initialize();
    StartAttribution(services.GetSettings().attributionToken);
    services.publisherAnalytics->GameStart();
    // Awake has restored hapticOn by now, and this passes it on even when no choice was stored.
    services.haptics.SetEnabled(hapticOn);
}

void GameManager::StartAttribution(const std::string& appToken) {
    AttributionConfig config;
    config.appToken = appToken;
    config.environment = AttributionEnvironment::Production;
    config.allowSuppressLogLevel = true;
    config.logLevel = AttributionLogLevel::Info;
    config.sendInBackground = true;
    world().CreateObject("Attribution")->AddComponent<AttributionHost>();
    GetServices().attribution->Start(config);
}

void GameManager::OnEnable() {
    // The handler holds a Ref and tests it at each touch, so a call that comes after the manager
    // is gone does nothing.
    eng::Ref<GameManager> self(this);
    fingerDownToken_ = GetServices().touchInput.SubscribeFingerDown([self](const Finger& finger) {
        if (GameManager* gm = self.get()) gm->HandleFingerDown(finger);
    });
}

void GameManager::OnDisable() {
    GetServices().touchInput.UnsubscribeFingerDown(fingerDownToken_);
    fingerDownToken_ = 0;
}

void GameManager::HandleFingerDown(const Finger&) {
    // While onboardActive is set, touches are ignored without using up the start, so the first
    // touch after it still starts the level.
    if (levelStarted_ || onboardActive) return;
    levelStarted_ = true;
    StartLevel();
}

void GameManager::StartLevel() {
    Services& services = GetServices();
    // The start report carries level 1 and attempt 0 by rule, not the fields.
    services.publisherAnalytics->LevelStart(1, 0);
    services.analytics->ProgressionEvent(ProgressionStatus::Start, "LevelStarted");
    if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(CanvasType::GameUI);
    // Counts the tries since the last finish: a start, a loss and a restart make the next start
    // attempt 2, while a finish sets it back to 0. The addition saturates instead of overflowing.
    attemptNum = SaturatingAdd(attemptNum, 1);
    Show(buttonRestart, false);
}

// Both reports carry attemptNum as StartLevel left it, so a finish must report before it clears
// the count. Neither result clears levelStarted_; RestartLevel does that.
void GameManager::EndLevel(bool finished) {
    Services& services = GetServices();
    if (finished) {
        services.publisherAnalytics->LevelComplete(level, attemptNum);
        attemptNum = 0;
        services.analytics->ProgressionEvent(ProgressionStatus::Complete, "LevelFinished");
        return;
    }
    services.publisherAnalytics->LevelFail(level, attemptNum);
    services.analytics->ProgressionEvent(ProgressionStatus::Fail, "LevelFail");
    services.analytics->ProgressionEvent(ProgressionStatus::Undefined, "LevelRestart");
    // The routine waits a second before it switches the screen, so the sound below starts ahead of
    // the lose screen.
    StartRoutine(ProcessLoseScreen());
    if (AudioManager* am = audioManager.get()) am->PlayLoseSound();
}

eng::Routine GameManager::ProcessLoseScreen() {
    co_await eng::WaitSeconds{1};
    if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(CanvasType::LoseScreen);
}

// A second pause finds 0 and must not make it the scale to return to.
void GameManager::HoldTime() {
    // With slow motion at 0.5, the first pause saves 0.5; a second finds timeHeld_ set and keeps
    // it, and Resume writes 0.5 back.
    if (!timeHeld_) scaleBeforePause_ = world().time.timeScale;
    timeHeld_ = true;
    world().time.timeScale = 0;
}

void GameManager::Pause() {
    HoldTime();
    if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(CanvasType::PauseMenu);
    isGamePaused = true;
}

void GameManager::PauseWithoutCanvasChange() {
    HoldTime();
    isGamePaused = true;
}

// Restores the scale the pause found, so that a wave's slow motion outlives it.
void GameManager::Resume() {
    // Without a held pause the scale is left alone, but the game screen is still shown.
    if (timeHeld_) world().time.timeScale = scaleBeforePause_;
    timeHeld_ = false;
    if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(CanvasType::GameUI);
    isGamePaused = false;
}

// Goes by the visible screen, not by isGamePaused, so on any screen but these two it does nothing.
// After PauseWithoutCanvasChange over the game screen, a toggle therefore opens the pause menu,
// and HoldTime keeps the scale already saved.
void GameManager::TogglePause() {
    const CanvasManager* cm = canvasManager.get();
    const CanvasController* shown = cm ? cm->Visible() : nullptr;
    if (!shown) return;
    if (shown->canvasType == CanvasType::GameUI)
        Pause();
    else if (shown->canvasType == CanvasType::PauseMenu)
        Resume();
}

// The scale the game runs at apart from any pause: held at 0 with 0.5 saved, this returns 0.5.
float GameManager::TimeScale() const { return timeHeld_ ? scaleBeforePause_ : world().time.timeScale; }

// During a pause the new scale is only saved, so the game stays frozen until Resume applies it.
void GameManager::SetTimeScale(float scale) {
    if (timeHeld_)
        scaleBeforePause_ = scale;
    else
        world().time.timeScale = scale;
}

void GameManager::RestartLevel() {
    eng::Log::Info("Restarting");
    // The progress is reset and stored before the reload.
    // The progress is reset and stored before the reload; a scene without its
    // save object says so, once.
    FindTagged(*this, tags::kSaveObject);
    SavePoints::Of(world()).reset.Raise();
    // A restart drops the held scale instead of restoring it. Both lines are needed: with
    // timeHeld_ left set, the next pause would not save the current scale, and Resume would bring
    // back the old one.
    world().time.timeScale = 1;
    timeHeld_ = false;
    GetServices().publisherAnalytics->LevelRestart(level, attemptNum);
    // The reload goes by the active scene's name, not the `level` field, which serves the reports.
    std::optional<Level> current = LevelFromName(world().activeSceneName());
    if (!current) {
        eng::Log::Error("Restart: the active scene '" + world().activeSceneName() + "' is not a level");
    } else if (LevelLoader* loader = LevelLoader::GetInstance()) {
        loader->LoadLevel(*current, true);
    }
    levelStarted_ = false;
}

// An index outside the build list, negative ones included, gives an empty path and counts as the
// end of the game, not as an error.
void GameManager::LoadLevelByIndex(int index) {
    const auto& scenes = world().buildScenes;
    std::string path =
        index >= 0 && static_cast<size_t>(index) < scenes.size() ? scenes[static_cast<size_t>(index)] : std::string();
    if (path.empty()) {
        eng::Log::Info("All levels finished!");
        allLevelsFinished = true;
        return;
    }
    // The stem is the file name without folder or extension: "levels/Town.scene" gives "Town".
    std::string name = std::filesystem::path(path).stem().string();
    std::optional<Level> target = LevelFromName(name);
    if (!target) {
        eng::Log::Error("Scene '" + name + "' at build index " + std::to_string(index) + " is not a level");
        return;
    }
    if (LevelLoader* loader = LevelLoader::GetInstance()) loader->LoadLevel(*target, false);
}

void GameManager::ToggleHapticOnOff() {
    hapticOn = !hapticOn;
    GetServices().haptics.SetEnabled(hapticOn);
    ShowHapticSwitch();
    GetServices().preferences.Set(PlayerPreferences::kHaptics, hapticOn);
}

void GameManager::ShowHapticSwitch() {
    Show(hapticOnMain, hapticOn);
    Show(hapticOnPause, hapticOn);
    Show(hapticOffMain, !hapticOn);
    Show(hapticOffPause, !hapticOn);
}

void GameManager::Describe(eng::ClassBuilder<GameManager>& c) {
    ENG_FIELDS(c, level, isGamePaused, allLevelsFinished, attemptNum, buttonOnboarded, onboardActive, hapticOn,
               buttonRestart, hapticOnMain, hapticOffMain, hapticOnPause, hapticOffPause);
    ENG_METHODS(c, StartLevel, EndLevel, Pause, PauseWithoutCanvasChange, Resume, TogglePause, RestartLevel,
                LoadLevelByIndex, ToggleHapticOnOff);
}

}  // namespace game
