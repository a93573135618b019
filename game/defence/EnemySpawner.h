#pragma once
// The component that drives the defence of the village, on the object tagged
// "Enemy/Area": it counts down the cooldown between waves, announces a wave, slows
// game time, spawns the wave's groups at its own position along the enemy path,
// ends the wave when the last of its enemies has died, shows the result and, once
// the reward is collected, advances the wave count, which sets the next cooldown.
// After the listed waves it plays, without end, a wave drawn among the last five.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/path/Path.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Shapes.h"
#include "engine/scene/Describe.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/IWaveTrack.h"
#include "game/core/MulticastEvent.h"
#include "game/defence/WaveList.h"

namespace game {

class CameraFollow;
class Flag;
class GameManager;
class PathFollow;
class Timer;
class WaveResultManager;

class EnemySpawner : public eng::Component, public IWaveTrack {
public:
    static void Describe(eng::ClassBuilder<EnemySpawner>& c);
    static constexpr int kFreshCooldown = 5000;  // seconds: the first wave waits for a tower
    static constexpr float kFirstWaveDelay = 5;
    static constexpr float kAnnounceSeconds = 2.4f;
    static constexpr float kTimeScaleSeconds = 0.5f;

    WaveList waveDatas;
    int currentWaveCount = 0;
    int CurrentMaxCooldown = kFreshCooldown;
    int currentCooldown = kFreshCooldown;
    int currentEnemyCount = 0;
    int currentKillCount = 0;
    bool isWaveActive = false;
    bool lootCollected = false;
    bool allPropertiesActivated = false;
    bool wavesStarted = false;
    float waitAfterConfetti = 1.3f;  // real seconds
    // Root transforms of the spawned enemies still registered; the camera follows
    // the first during a wave.
    std::vector<eng::Ref<eng::GameObject>> enemies;
    eng::Ref<eng::Path> enemyRoute;
    eng::Ref<Timer> timer;
    eng::Ref<eng::Text> flagTimerText;
    eng::Ref<Flag> flag;
    eng::Ref<eng::GameObject> goFlag;
    eng::Ref<eng::GameObject> goTimer;
    eng::Ref<eng::GameObject> exclamation;
    eng::Ref<eng::GameObject> goEnemyComingUI;
    eng::Ref<eng::GameObject> winPs;
    // The result panel and its component (the panel's own when unset); while a
    // scene has neither, a won wave counts as collected.
    eng::Ref<eng::GameObject> uiWaveResult;
    eng::Ref<WaveResultManager> waveResultManager;
    eng::Ref<CameraFollow> cameraFollow;
    eng::Ref<GameManager> gameManager;
    eng::Tween tweenTimeScale;

    int CurrentWaveCount() const { return currentWaveCount; }
    // A negative count is taken as 0. The next cooldown is the `waitAfter` of the
    // wave just finished: the wave before the count, within the list.
    void SetCurrentWaveCount(int value);
    int CurrentCooldown() const { return currentCooldown; }
    void SetCurrentCooldown(int value);
    int CurrentEnemyCount() const { return currentEnemyCount; }
    void SetCurrentEnemyCount(int value);

    void RemoveFromEnemies(eng::GameObject& root);
    void ClearNulls();
    // The PathFollow of each entry of `enemies`, at the same place (oldest first):
    // what a tower looks through for its next target, with no search.
    const std::vector<eng::Ref<PathFollow>>& Walkers();
    // What towers choose among, made once a physics step (enemies move between
    // steps, not during the towers' turn): the hit colliders of `enemies` that
    // take part in physics on `layer`, oldest first, each with its shape and its
    // shape's bounds as they stand at this step.
    struct Candidates {
        std::vector<eng::Collider*> hits;
        std::vector<eng::Aabb> bounds;
        std::vector<eng::WorldShape> shapes;
    };
    const Candidates& TargetCandidates(int layer);
    // Once, at the end of the first listed wave: raises onAllPropertiesActivated.
    void TryActivateAllProperties();
    // Heard by the tutorial (a floor above), which shows every property then.
    MulticastEvent<> onAllPropertiesActivated;
    void ToggleBuilderUIs(bool on);
    void ScaleTime(float target, eng::Ease ease);

    eng::GameObject* LeadingEnemy() const override;
    eng::GameObject* WalkingBody(eng::GameObject& root) const override;

    // The wave the main routine is on (or last played); -1 before the first.
    int playingWave() const { return playingWave_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    eng::Routine MainWaveRoutine();
    eng::Routine PlayWave(int index, bool listed);
    eng::Routine ProcessWave(WaveData waveData);
    void SetWaveCount(int value, int playedWave);
    void Spawn(const EnemyData& group);
    void WriteTimeScale(float scale);
    float ReadTimeScale() const;

    // Beside `enemies`, entry for entry; made again from it when something else
    // wrote that list.
    std::vector<eng::Ref<PathFollow>> walkers_;
    Candidates candidates_;
    double candidatesStep_ = -1;  // the fixed time they were made at
    int candidatesLayer_ = -1;
    int playingWave_ = -1;
    bool timeScaled_ = false;  // the time scale is ours to put back
};

}  // namespace game
