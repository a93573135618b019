#pragma once
// The level lifecycle: starts the ad, attribution and analytics services, starts
// the level on the first finger touch, reports level start, completion, failure
// and restart, shows the lose screen after a defeat, pauses and resumes through
// the time scale, restarts with reset progress, and holds the haptic switch (the
// player's preference: stored at each toggle, restored at the start).

#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "game/core/Singleton.h"
#include "game/core/TouchInput.h"

namespace game {

class AudioManager;
class CanvasManager;

class GameManager : public Singleton<GameManager> {
public:
    static void Describe(eng::ClassBuilder<GameManager>& c);
    int level = 0;
    bool isGamePaused = false;
    bool allLevelsFinished = false;
    int attemptNum = 0;
    bool buttonOnboarded = false;
    bool onboardActive = false;
    bool hapticOn = false;
    eng::Ref<eng::GameObject> buttonRestart;
    eng::Ref<eng::GameObject> hapticOnMain, hapticOffMain, hapticOnPause, hapticOffPause;

    void StartLevel();
    void EndLevel(bool finished);
    void Pause();
    void PauseWithoutCanvasChange();
    void Resume();
    // The pause key: pauses while the game screen shows and resumes while the pause
    // menu shows; on any other screen it does nothing. It goes by the screen, not
    // by isGamePaused, which a restart from the pause menu leaves set.
    void TogglePause();
    void RestartLevel();
    void LoadLevelByIndex(int index);
    void ToggleHapticOnOff();
    // The scale the game runs at when not paused (a wave's slow motion, say). While
    // paused it is what Resume will restore, and writing it leaves the pause alone.
    float TimeScale() const;
    void SetTimeScale(float scale);

    bool levelStarted() const { return levelStarted_; }

    eng::Ref<CanvasManager> canvasManager;
    eng::Ref<AudioManager> audioManager;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleFingerDown(const Finger& finger);
    void StartAttribution(const std::string& appToken);
    eng::Routine ProcessLoseScreen();

    void HoldTime();
    void ShowHapticSwitch();

    bool levelStarted_ = false;
    int fingerDownToken_ = 0;
    bool timeHeld_ = false;  // a pause holds the scale at 0
    float scaleBeforePause_ = 1;
};

}  // namespace game
