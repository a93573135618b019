/*
 * Runs the wave loop as coroutines: the listed waves from the current count on, then random draws
 * from the end of the list without end. PlayWave counts the cooldown down, starts ProcessWave to
 * announce and spawn, and sleeps until isWaveActive falls, which happens when RemoveFromEnemies
 * brings the enemy count to zero. It then shows the result, waits for lootCollected and raises the
 * wave count, which sets the next cooldown. The enemies and walkers_ lists run in parallel and
 * feed the targeting queries.
 */
#include "game/defence/EnemySpawner.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "game/core/GameMath.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/core/Services.h"
#include "game/defence/Flag.h"
#include "game/defence/PathFollow.h"
#include "game/defence/Timer.h"
#include "game/defence/WaveResultManager.h"
#include "game/economy/BuilderUIGrid.h"
#include "game/flow/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraFollow.h"

namespace game {

namespace {
void Show(const eng::Ref<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void EnemySpawner::Start() {
    gameManager = GameManager::GetInstance();
    if (!flag)
        if (eng::GameObject* f = FindTagged(*this, tags::kFlag)) flag = f->GetComponent<Flag>();
    if (!timer)
        if (eng::GameObject* t = FindTagged(*this, tags::kTimer)) timer = t->GetComponent<Timer>();
    if (!cameraFollow)
        if (eng::GameObject* cam = FindTagged(*this, tags::kMainCamera))
            cameraFollow = cam->GetComponent<CameraFollow>();
    // Needs the cameraFollow lookup above to have run: the first child of that object serves as
    // the win effect.
    if (!winPs)
        if (CameraFollow* cf = cameraFollow.get(); cf && !cf->transform().children().empty())
            winPs = &cf->transform().children()[0]->gameObject();
    if (eng::GameObject* mark = exclamation.get())
        eng::Tween::Scale(mark->transform, mark->transform.localScale() * 1.2f, 0.5f)
            .SetEase(eng::Ease::InOutSine)
            .SetLoops(-1, eng::LoopType::Yoyo);
    // wavesStarted is also a described field, so a scene that holds it true gets no wave loop from
    // here.
    if (!wavesStarted) {
        wavesStarted = true;
        StartRoutine(MainWaveRoutine());
    }
}

// The slow motion belongs to the wave, and the wave to this scene: a scene that
// goes mid-wave (a restart) must not hand its slowed time to the next one.
void EnemySpawner::OnDestroy() {
    // The tween is killed first so that it cannot write another scale after the reset. The reset
    // is skipped when no scaling of this spawner is in force, which leaves a scale set elsewhere
    // alone.
    tweenTimeScale.Kill();
    if (timeScaled_) WriteTimeScale(1);
    timeScaled_ = false;
}

// The -1 says that no particular wave was just played, so the cooldown is looked up from the count
// itself.
void EnemySpawner::SetCurrentWaveCount(int value) { SetWaveCount(value, -1); }

void EnemySpawner::SetWaveCount(int value, int playedWave) {
    eng::Log::Info("CurrentWave: " + std::to_string(value));
    value = std::max(value, 0);
    currentWaveCount = value;
    // The count is of finished waves, so the timer gets the number of the coming one: 0 finished
    // gives 1.
    if (Timer* t = timer.get()) t->SetWave(SaturatingAdd(value, 1));
    // Nothing has been finished at zero, so this returns before EndLevel and uses the fresh
    // cooldown instead of a wave's own.
    if (value == 0) {
        CurrentMaxCooldown = kFreshCooldown;
        SetCurrentCooldown(kFreshCooldown);
        return;
    }
    if (value > 1) Show(goFlag, true);
    Show(goTimer, true);
    if (!gameManager) gameManager = GameManager::GetInstance();
    if (GameManager* gm = gameManager.get()) {
        gm->level = value;
        gm->EndLevel(true);
    }
    // The wave just finished: the one played when the routine says so (an endless
    // draw, say), else the one before the count, kept within the list (a count
    // restored past the end of the list takes the last listed wave).
    int index = playedWave >= 0 ? playedWave : std::min(value - 1, static_cast<int>(waveDatas.size()) - 1);
    // With 10 waves and a restored count of 12, the index is min(11, 9) = 9. An empty list gives
    // -1, which fails the range test and means no cooldown.
    int cooldown =
        index >= 0 && index < static_cast<int>(waveDatas.size()) ? waveDatas[static_cast<size_t>(index)].waitAfter : 0;
    // The maximum is stored first because SetCurrentCooldown passes it on to the flag and the
    // timer together with the remaining seconds.
    CurrentMaxCooldown = std::max(cooldown, 0);
    SetCurrentCooldown(CurrentMaxCooldown);
}

void EnemySpawner::SetCurrentCooldown(int value) {
    currentCooldown = std::max(value, 0);
    if (Flag* f = flag.get()) f->SetFlag(CurrentMaxCooldown, currentCooldown);
    if (Timer* t = timer.get())
        t->SetTimer(static_cast<float>(CurrentMaxCooldown), static_cast<float>(currentCooldown));
    if (eng::Text* text = flagTimerText.get()) text->text = std::to_string(currentCooldown);
}

// Besides storing the count, this drives isWaveActive, the signal PlayWave waits on: a value of 0
// or less ends the wave.
void EnemySpawner::SetCurrentEnemyCount(int value) {
    currentEnemyCount = value;
    isWaveActive = value > 0;
}

void EnemySpawner::RemoveFromEnemies(eng::GameObject& root) {
    auto it = std::find_if(enemies.begin(), enemies.end(), [&](const auto& e) { return e.get() == &root; });
    // An object that is not listed is ignored, so reporting the same enemy twice counts one kill.
    if (it == enemies.end()) return;
    // The walker goes first: both the size comparison and the iterator's offset need the enemies
    // list still whole.
    if (walkers_.size() == enemies.size()) walkers_.erase(walkers_.begin() + (it - enemies.begin()));
    enemies.erase(it);
    SetCurrentEnemyCount(SaturatingSubtract(currentEnemyCount, 1));
    currentKillCount = SaturatingAdd(currentKillCount, 1);
    ClearNulls();
}

// Compacts both lists in place and keeps their order, so [A, gone, C] becomes [A, C]. Whether they
// are paired is decided before either shrinks. The enemy count is not touched here; only the lists
// are.
void EnemySpawner::ClearNulls() {
    const bool paired = walkers_.size() == enemies.size();
    size_t kept = 0;
    for (size_t i = 0; i < enemies.size(); ++i) {
        if (!enemies[i] || enemies[i]->isDestroyed()) continue;
        if (paired) walkers_[kept] = std::move(walkers_[i]);
        enemies[kept++] = std::move(enemies[i]);
    }
    enemies.resize(kept);
    if (paired) walkers_.resize(kept);
}

const std::vector<eng::Ref<PathFollow>>& EnemySpawner::Walkers() {
    // Equal length is the sign that the two lists are in step; any difference rebuilds the walkers
    // from scratch. An enemy without a PathFollow still gets a null entry, so that indices keep
    // matching.
    if (walkers_.size() != enemies.size()) {
        walkers_.clear();
        for (const eng::Ref<eng::GameObject>& e : enemies)
            walkers_.emplace_back(e ? e->GetComponentInChildren<PathFollow>(true) : nullptr);
    }
    return walkers_;
}

// Scans the enemies once per physics step and layer and hands the same result to later callers in
// that step. Enemies spawned or removed within the step therefore show up in the next one. The
// returned reference is refilled by a call for another step or layer, so callers should not keep
// it, nor the raw collider pointers inside.
const EnemySpawner::Candidates& EnemySpawner::TargetCandidates(int layer) {
    const double step = world().time.fixedTimeExact;
    if (step == candidatesStep_ && layer == candidatesLayer_) return candidates_;
    candidatesStep_ = step;
    candidatesLayer_ = layer;
    candidates_.hits.clear();
    candidates_.bounds.clear();
    candidates_.shapes.clear();
    for (const eng::Ref<PathFollow>& walker : Walkers()) {
        const PathFollow* p = walker.get();
        eng::Collider* hit = p ? p->hitCollider.get() : nullptr;
        if (!hit || !hit->isActiveAndEnabled() || hit->gameObject().isDestroyed() || hit->gameObject().layer != layer)
            continue;
        // The three lists are filled together, so one index means the same enemy in hits, shapes
        // and bounds.
        candidates_.hits.push_back(hit);
        candidates_.shapes.push_back(hit->worldShape());
        candidates_.bounds.push_back(candidates_.shapes.back().bounds);
    }
    return candidates_;
}

// Spawns append and removals keep the order, so slot 0 is the earliest spawned enemy still listed.
eng::GameObject* EnemySpawner::LeadingEnemy() const { return enemies.empty() ? nullptr : enemies[0].get(); }

eng::GameObject* EnemySpawner::WalkingBody(eng::GameObject& root) const {
    const PathFollow* walker = root.GetComponentInChildren<PathFollow>(true);
    return walker ? walker->mainBody.get() : nullptr;
}

void EnemySpawner::TryActivateAllProperties() {
    if (allPropertiesActivated) return;
    // Set before the event is raised, so a handler that calls back in here does not raise it
    // again.
    allPropertiesActivated = true;
    onAllPropertiesActivated.Raise();
}

void EnemySpawner::ToggleBuilderUIs(bool on) {
    for (BuilderUIGrid* panel : world().FindObjectsOfType<BuilderUIGrid>())
        panel->Toggle(on);
}

float EnemySpawner::ReadTimeScale() const {
    if (const GameManager* gm = gameManager.get()) return gm->TimeScale();
    return world().time.timeScale;
}

// Through the game manager, so that a pause taken while the scale moves holds.
void EnemySpawner::WriteTimeScale(float scale) {
    if (GameManager* gm = gameManager.get())
        gm->SetTimeScale(scale);
    else
        world().time.timeScale = scale;
}

void EnemySpawner::ScaleTime(float target, eng::Ease ease) {
    // Stops the previous change first, so that two tweens never write the time scale against each
    // other.
    tweenTimeScale.Kill();
    tweenTimeScale = {};
    // True from the start of the change, even one back to 1, so that a scene destroyed halfway
    // through still gets its time scale reset.
    timeScaled_ = true;
    // The callbacks hold this reference instead of a bare pointer and do nothing, or read 1, once
    // the spawner is gone.
    eng::Ref<EnemySpawner> self(this);
    tweenTimeScale = eng::Tween::To<float>(
                         *this,
                         [self] {
                             const EnemySpawner* s = self.get();
                             return s ? s->ReadTimeScale() : 1.0f;
                         },
                         [self](float v) {
                             if (EnemySpawner* s = self.get()) s->WriteTimeScale(v);
                         },
                         target, kTimeScaleSeconds)
                         .SetEase(ease)
                         .OnComplete([self, target] {
                             if (EnemySpawner* s = self.get()) {
                                 s->tweenTimeScale = {};
                                 // After a change to 0.5 the flag stays true for the rest of the
                                 // wave; after one back to 1 there is nothing left for OnDestroy
                                 // to undo.
                                 s->timeScaled_ = target != 1;
                             }
                         });
}

eng::Routine EnemySpawner::MainWaveRoutine() {
    co_await eng::WaitSeconds{kFirstWaveDelay};
    for (int i = 0; i < static_cast<int>(waveDatas.size()); ++i) {
        // Skips waves already finished: a count of 3 passes over indices 0 to 2. The count is read
        // anew each round because PlayWave raises it.
        if (i < currentWaveCount) continue;
        co_await PlayWave(i, true);
    }
    // A list built in code may be shorter than the five the endless draw wants:
    // draw among what there is, and stop when there is nothing.
    if (waveDatas.empty()) {
        eng::Log::Error("EnemySpawner: no waves to play");
        co_return;
    }
    const int size = static_cast<int>(waveDatas.size());
    // With 12 waves and a choice of five, the draw runs from index 7 to 11; with 3 waves the max
    // keeps the start at 0.
    const int first = std::max(size - static_cast<int>(WaveList::kEndlessChoice), 0);
    for (;;)
        co_await PlayWave(world().random.Range(first, size - 1), false);
}

eng::Routine EnemySpawner::PlayWave(int index, bool listed) {
    playingWave_ = index;
    // Lowers the count before each wait: a cooldown of 3 shows 2 at once and 0 after two seconds,
    // and the wave starts at three. Setting the cooldown to 0 from elsewhere ends the loop at its
    // next check.
    while (currentCooldown > 0) {
        SetCurrentCooldown(currentCooldown - 1);
        co_await eng::WaitSeconds{1};
    }
    // This reference is used again for the rewards after several waits, so waveDatas must not be
    // resized while a wave plays.
    const WaveData& wave = waveDatas[static_cast<size_t>(index)];
    StartRoutine(ProcessWave(wave));
    // ProcessWave counts its enemies only after the announcement. Without this line the wait below
    // would end at once and the wave would be won before it began.
    isWaveActive = true;
    co_await eng::WaitUntil{[this] { return !isWaveActive; }};

    GetServices().haptics.Success();
    Show(winPs, true);
    // Waits in real seconds because the wave's time scale is still in force; it is eased back to 1
    // only further down.
    co_await eng::WaitRealSeconds{waitAfterConfetti};

    if (listed) TryActivateAllProperties();
    // The panel's component pays the reward and sets `lootCollected`; while a scene
    // has no panel with one, the wave counts as collected at once.
    eng::GameObject* panel = uiWaveResult.get();
    if (panel) {
        panel->SetActive(true);
        if (listed) panel->transform.SetAsLastSibling();
        if (!waveResultManager) waveResultManager = panel->GetComponent<WaveResultManager>();
    }
    if (WaveResultManager* results = waveResultManager.get())
        results->ShowUI(currentKillCount, wave.coinReward, wave.gemReward);
    else
        lootCollected = true;
    if (AudioManager* audio = AudioManager::GetInstance()) audio->PlayWinSound();
    ScaleTime(1, eng::Ease::OutSine);
    // Cleared only after ShowUI has received the number, so that the next wave starts its kills
    // from zero.
    currentKillCount = 0;
    co_await eng::WaitUntil{[this] { return lootCollected; }};

    ToggleBuilderUIs(true);
    Show(winPs, false);
    GetServices().haptics.LightImpact();
    // Must be lowered again before the next wave, or that wave's wait for the loot would pass at
    // once.
    lootCollected = false;
    // Passing the index takes the cooldown from the wave really played: if the endless draw picked
    // wave 8 at count 20, wave 8's waitAfter applies.
    SetWaveCount(SaturatingAdd(currentWaveCount, 1), index);
    if (CameraFollow* cf = cameraFollow.get()) cf->ChangeMode(false);
}

// Takes the wave by value, so the coroutine keeps its own copy across its waits.
eng::Routine EnemySpawner::ProcessWave(WaveData waveData) {
    if (!goEnemyComingUI)
        if (CameraFollow* cf = cameraFollow.get()) goEnemyComingUI = cf->goEnemyComingUI;
    eng::Vec3 bannerScale{1, 1, 1};
    if (eng::GameObject* banner = goEnemyComingUI.get()) {
        banner->SetActive(true);
        // The resting scale is remembered before it is zeroed for the pop-in, and is put back when
        // the banner hides, so the next wave reads the same size again.
        bannerScale = banner->transform.localScale();
        banner->transform.SetLocalScale({0, 0, 0});
        eng::Ref<eng::GameObject> b(banner);
        eng::Tween::Scale(banner->transform, bannerScale, 0.3f)
            .SetEase(eng::Ease::OutSine)
            .OnComplete([b, bannerScale] {
                if (eng::GameObject* go = b.get())
                    eng::Tween::Scale(go->transform, bannerScale * 1.1f, 0.3f)
                        .SetEase(eng::Ease::InOutSine)
                        .SetLoops(-1, eng::LoopType::Yoyo);
            });
    }
    Show(exclamation, true);
    GetServices().haptics.Warning();
    co_await eng::WaitSeconds{kAnnounceSeconds};

    ToggleBuilderUIs(false);
    if (eng::GameObject* banner = goEnemyComingUI.get()) {
        // The pulse loops without end, so it has to be killed before the scale is restored or it
        // would go on changing it.
        eng::Tween::KillAll(banner->transform);
        banner->transform.SetLocalScale(bannerScale);
        banner->SetActive(false);
    }
    Show(exclamation, false);
    if (CameraFollow* cf = cameraFollow.get()) cf->ChangeMode(true);
    ScaleTime(waveData.timeScale, eng::Ease::InSine);

    // The whole wave is counted before its first enemy exists, so that early deaths
    // cannot end it.
    for (const EnemyData& group : waveData.enemies)
        currentEnemyCount = SaturatingAdd(currentEnemyCount, std::max(group.count, 0));
    // The sum above takes a negative group as 0: groups of 3, -1 and 4 add 7.
    if (currentEnemyCount <= 0) {
        // Only a list built in code gets here (a file with such a wave is refused):
        // end the wave rather than wait for deaths that cannot come.
        eng::Log::Error("EnemySpawner: a wave without enemies");
        // Going through the setter clears isWaveActive, which lets PlayWave carry on.
        SetCurrentEnemyCount(0);
    }
    // spawnRate is a pause in seconds, so a larger value spawns more slowly, and it also follows
    // the last enemy of a group. With waitBefore 2, spawnRate 0.5 and count 3, enemies appear at
    // 2, 2.5 and 3 seconds, and the next group's own wait begins at 3.5.
    for (const EnemyData& group : waveData.enemies) {
        co_await eng::WaitSeconds{static_cast<float>(group.waitBefore)};
        for (int n = 0; n < group.count; ++n) {
            Spawn(group);
            co_await eng::WaitSeconds{group.spawnRate};
        }
    }
    co_await eng::NextFrame{};
}

void EnemySpawner::Spawn(const EnemyData& group) {
    eng::GameObject* copy =
        group.enemy ? eng::Instantiate(world(), group.enemy, transform().position(), eng::Quat::Identity()) : nullptr;
    PathFollow* walker = copy ? copy->GetComponentInChildren<PathFollow>(true) : nullptr;
    if (!walker) {
        // A copy that cannot walk cannot die either: count it off at once.
        eng::Log::Error("EnemySpawner: the enemy template \"" + group.enemy.name() + "\" gave no PathFollow");
        if (copy) world().Destroy(copy);
        // The copy was included in the wave's total beforehand; left in, it would keep the wave
        // from ever ending.
        SetCurrentEnemyCount(currentEnemyCount - 1);
        return;
    }
    // Compared before the enemy is appended, while equal sizes still mean the lists are in step.
    // If they are not, Walkers rebuilds the list when next asked.
    if (walkers_.size() == enemies.size()) walkers_.emplace_back(walker);
    enemies.emplace_back(copy);
    walker->enemyRoute = enemyRoute;
}

void EnemySpawner::Describe(eng::ClassBuilder<EnemySpawner>& c) {
    ENG_FIELDS(c, waveDatas, currentWaveCount, CurrentMaxCooldown, currentCooldown, currentEnemyCount, currentKillCount,
               isWaveActive, lootCollected, allPropertiesActivated, wavesStarted, waitAfterConfetti, enemies,
               enemyRoute, timer, flagTimerText, flag, goFlag, goTimer, exclamation, goEnemyComingUI, winPs,
               uiWaveResult, waveResultManager, cameraFollow);
    // These names lead to the setters, so writing through them also updates the flag and timer or
    // isWaveActive, which a write to the plain fields above does not.
    c.Property<int>("CurrentWaveCount", &EnemySpawner::CurrentWaveCount, &EnemySpawner::SetCurrentWaveCount)
        .Property<int>("CurrentCooldown", &EnemySpawner::CurrentCooldown, &EnemySpawner::SetCurrentCooldown)
        .Property<int>("CurrentEnemyCount", &EnemySpawner::CurrentEnemyCount, &EnemySpawner::SetCurrentEnemyCount);
    ENG_METHODS(c, ClearNulls, TryActivateAllProperties, ToggleBuilderUIs);
}

}  // namespace game
