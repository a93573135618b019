/*
 * Runs the result panel from pop-in to payout. ShowUI zeroes the numbers and starts the tweens,
 * and the end of the gem count unlocks the button. Collect locks it again and starts
 * CollectRoutine, which launches one Burst per currency, hides the panel and hands over to
 * DelayedClose. The routines share bursting_, the number of bursts still sending icons, and the
 * object must stay active until it is back to 0. The numbers shown are also the amounts paid:
 * Burst reads them from rewards.
 */
#include "game/defence/WaveResultManager.h"

#include <string>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameMath.h"
#include "game/core/MissWarnings.h"
#include "game/core/PoolIndex.h"
#include "game/core/SavePoints.h"
#include "game/core/SceneNames.h"
#include "game/defence/EnemySpawner.h"
#include "game/player/CameraFollow.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"

namespace game {

namespace {
// A missing label is skipped; the callers store the number before this call, so it is kept either
// way.
void Write(const eng::Ref<eng::Text>& text, int v) {
    if (eng::Text* t = text.get()) t->text = std::to_string(v);
}
}  // namespace

void WaveResultManager::Start() {
    if (!enemySpawner)
        if (eng::GameObject* area = FindTagged(*this, tags::kEnemyArea))
            enemySpawner = area->GetComponent<EnemySpawner>();
}

void WaveResultManager::SetKillCount(int v) {
    killCount = v;
    Write(killCountText, v);
}
void WaveResultManager::SetRewardCount(ResourceType currency, int v) {
    Reward& reward = rewards[CurrencyIndexOf(currency)];
    reward.count = v;
    Write(reward.countText, v);
}

void WaveResultManager::ResetUI() {
    SetKillCount(0);
    SetRewardCount(ResourceType::Coin, 0);
    SetRewardCount(ResourceType::Gem, 0);
}

// Only x and y are moved, so the icon keeps the depth of its start point.
eng::Vec3 WaveResultManager::GetRandomizedPosition(const eng::Transform& t) {
    eng::Random& random = t.gameObject().world().random;
    const int dx = random.Range(-kSpread, kSpread - 1);
    const int dy = random.Range(-kSpread, kSpread - 1);
    return t.position() + eng::Vec3{static_cast<float>(dx), static_cast<float>(dy), 0};
}

// ShowUI starts the three counts together and with the same length, so the end of the gem count
// can stand for all of them. The callback holds its own copy of the button reference and checks it
// when it fires, as the button may be gone by then.
template <class Get, class Set>
void WaveResultManager::CountUp(Get get, Set set, int to, bool last) {
    eng::Tween count = eng::Tween::To<int>(*this, get, set, to, kCountSeconds);
    if (!last) return;
    eng::Ref<eng::Button> button = buttonCollect;
    count.OnComplete([button] {
        if (eng::Button* b = button.get()) b->interactable = true;
    });
}

void WaveResultManager::ShowUI(int _killCount, int _coinCount, int _gemCount) {
    ResetUI();
    eng::Transform& panel = transform();
    // Read before the panel is zeroed, because it is the scale the pop-in grows back to.
    const eng::Vec3 scale = panel.localScale();
    panel.SetLocalScale({0, 0, 0});
    eng::Ref<WaveResultManager> self(this);
    // The pulse waits for the pop-in to finish, so the two scalings do not overlap.
    eng::Tween::Scale(panel, scale, kPopSeconds).SetEase(eng::Ease::OutSine).OnComplete([self] {
        if (WaveResultManager* m = self.get()) m->Pulse();
    });
    WaveResultManager* me = this;
    // ResetUI has already set the numbers to 0, so each count starts there. The setters refresh
    // the label on each tween step along with the number.
    CountUp([me] { return me->killCount; }, [me](int v) { me->SetKillCount(v); }, _killCount, false);
    const auto countReward = [me](ResourceType currency, int to, bool last) {
        me->CountUp([me, currency] { return me->rewards[CurrencyIndexOf(currency)].count; },
                    [me, currency](int v) { me->SetRewardCount(currency, v); }, to, last);
    };
    countReward(ResourceType::Coin, _coinCount, false);
    countReward(ResourceType::Gem, _gemCount, true);
}

// Real time: a pulse timed by the game's scale would have a zero period while
// paused and stall under slow motion.
void WaveResultManager::Pulse() {
    tweenButtonScale.Kill();
    eng::Button* b = buttonCollect.get();
    if (!b) return;
    eng::Transform& t = b->transform();
    // Recorded on the first pulse only, when no pulse has touched the button yet. Later pulses
    // start from the same value: a resting scale of 1 always swings between 1 and 1.1.
    if (!pulseFrom_) pulseFrom_ = t.localScale();
    t.SetLocalScale(*pulseFrom_);
    tweenButtonScale = eng::Tween::Scale(t, *pulseFrom_ * kPulseScale, kPulseSeconds)
                           .SetEase(eng::Ease::InOutSine)
                           .SetLoops(-1, eng::LoopType::Yoyo)
                           .SetRealTime();
}

// A pulse killed mid-leg leaves the button part-grown: the next one would grow
// from there, a little more every wave.
void WaveResultManager::StopPulse() {
    tweenButtonScale.Kill();
    tweenButtonScale = {};
    // Without a recorded scale no pulse has run, and there is nothing to restore.
    if (eng::Button* b = buttonCollect.get(); b && pulseFrom_) b->transform().SetLocalScale(*pulseFrom_);
}

// Fills in only the references that are still unset, so links made in the scene win over the tag
// lookup.
void WaveResultManager::FindCollaborators() {
    if (!inventory)
        if (eng::GameObject* player = FindTagged(*this, tags::kPlayer)) inventory = player->GetComponent<Inventory>();
    if (!cameraFollow)
        if (eng::GameObject* cam = FindTagged(*this, tags::kMainCamera))
            cameraFollow = cam->GetComponent<CameraFollow>();
}

void WaveResultManager::Collect() {
    // A second call before the panel has vanished ends here, so the same reward does not start two
    // sets of bursts. canCollect returns after kVanishAfter, but the button stays unusable until a
    // later count-up ends.
    if (!canCollect) return;
    StopPulse();
    canCollect = false;
    if (eng::Button* b = buttonCollect.get()) b->interactable = false;
    FindCollaborators();
    if (eng::GameObject* area = FindTagged(*this, tags::kEnemyArea))
        if (EnemySpawner* spawner = area->GetComponent<EnemySpawner>()) spawner->lootCollected = true;
    StartRoutine(CollectRoutine());
}

eng::Routine WaveResultManager::CollectRoutine() {
    // Both bursts run as routines of their own, so coins and gems fly side by side and the wait
    // below is not lengthened by a large reward.
    StartRoutine(Burst(ResourceType::Coin));
    StartRoutine(Burst(ResourceType::Gem));
    co_await eng::WaitSeconds{kVanishAfter};
    if (EnemySpawner* spawner = enemySpawner.get()) spawner->isWaveActive = false;
    canCollect = true;
    // Hidden by scale and not by deactivating the object, which would stop the bursts still
    // sending icons.
    transform().SetLocalScale({0, 0, 0});
    StartRoutine(DelayedClose(kCloseAfter));
    if (CameraFollow* cf = cameraFollow.get()) cf->ChangeMode(false);
}

// Putting the panel away stops its routines: it waits for the bursts, so that a
// large reward is paid whole.
eng::Routine WaveResultManager::DelayedClose(float d) {
    // At least d seconds pass even when the bursts end early. With 100 coins the burst alone takes
    // about 100 * 0.05 = 5 s, and the second wait is then the one that decides.
    co_await eng::WaitSeconds{d};
    co_await eng::WaitUntil{[this] { return bursting_ == 0; }};
    // A save point: the whole reward has landed and the won wave is counted.
    SavePoints::Of(world()).savePoint.Raise();
    // CollectRoutine left the scale at zero, and the next ShowUI takes the current scale as its
    // pop-in target: without this line the panel would grow from zero to zero.
    transform().SetLocalScale({1, 1, 1});
    gameObject().SetActive(false);
}

void WaveResultManager::AddOne(ResourceType type) {
    if (Inventory* inv = inventory.get()) inv->SetResourceAmount(type, SaturatingAdd(inv->GetResourceAmount(type), 1));
}

eng::Routine WaveResultManager::Burst(ResourceType type) {
    // A reference, not a copy, so the loop sees changes to the count made while it waits.
    const Reward& reward = rewards[CurrencyIndexOf(type)];
    const eng::Ref<eng::GameObject>& from = reward.spawnPoint;
    const eng::Ref<eng::GameObject>& to = reward.reachPoint;
    const int32_t index = pool_index::IconOf(type);
    ObjectPooler* pool = ObjectPooler::GetInstance();
    eng::Ref<WaveResultManager> self(this);
    // Paired with the decrement after the loop. An exit added between the two would leave the
    // count above zero, and DelayedClose would never put the panel away.
    ++bursting_;
    // The shown number is read again before each icon.
    for (int i = 0; i < reward.count; ++i) {
        // Both end points are resolved anew each round, since they may have been destroyed during
        // the wait. A missing start point or pool yields a null icon and leads to the direct
        // payment below.
        eng::GameObject* start = from.get();
        eng::GameObject* icon =
            start && pool ? pool->SpawnFromPool(index, start->transform.position(), eng::Quat::Identity(), *this)
                          : nullptr;
        eng::GameObject* goal = to.get();
        if (!icon || !goal) {
            // Without an icon to fly, the unit is paid at once: a reward is never lost
            // to a missing pool entry or screen point.
            if (icon) icon->SetActive(false);
            AddOne(type);
        } else {
            const eng::Vec3 burst = GetRandomizedPosition(start->transform);
            // Placed under the root and not under the panel, whose scale drops to zero while icons
            // are still in flight.
            icon->transform.SetParent(&transform().root(), true);
            icon->transform.SetLocalScale({1, 1, 1});
            eng::Ref<eng::GameObject> iconRef(icon), goalRef(goal);
            eng::Ref<ObjectPooler> poolRef(pool);
            // An icon takes 0.3 s to spread, 0.5 s of delay and 1 s of flight, 1.8 s in all. Of
            // ten coins the last leaves after 9 * 0.05 = 0.45 s and lands at about 2.25 s.
            eng::Tween::Move(icon->transform, burst, kBurstSeconds).OnComplete([=] {
                eng::GameObject* ic = iconRef.get();
                eng::GameObject* g = goalRef.get();
                if (!ic || !g) return;
                // The goal's position is read once, when the spread ends; a counter that moves
                // later is not followed.
                eng::Tween::Move(ic->transform, g->transform.position(), kFlySeconds)
                    .SetEase(eng::Ease::OutSine)
                    .SetDelay(kFlyDelay)
                    .OnComplete([=] {
                        if (WaveResultManager* m = self.get()) m->AddOne(type);
                        // Back under the pool: the canvas belongs to the scene, and a
                        // restart must not take the icon with it.
                        if (eng::GameObject* landed = iconRef.get()) {
                            if (ObjectPooler* p = poolRef.get())
                                p->Return(*landed);
                            else
                                landed->SetActive(false);
                        }
                    });
            });
        }
        // The gap also follows the last icon and units paid without one, so a burst lasts about
        // count * 0.05 s.
        co_await eng::WaitSeconds{kIconGap};
    }
    --bursting_;
}

void WaveResultManager::Describe(eng::ClassBuilder<WaveResultManager>& c) {
    // The names files give each entry, by CurrencyIndexOf: coins, gems.
    using Names = std::array<const char*, kCurrencyTypeCount>;
    // A new currency needs an entry in each of these four tables: std::array fills omitted ones
    // with null pointers and the code still compiles.
    static constexpr Names kCounts{"coinCount", "gemCount"};
    static constexpr Names kTexts{"coinCountText", "gemCountText"};
    static constexpr Names kSpawns{"coinSpawnPoint", "gemSpawnPoint"};
    static constexpr Names kReaches{"coinReachPoint", "gemReachPoint"};
    ENG_FIELDS(c, killCount);
    // The index is captured by value, so each accessor keeps its own entry after the loop. The
    // auto& parameter and return type let one lambda serve const and mutable objects.
    for (size_t i = 0; i < kCurrencyTypeCount; ++i)
        c.FieldAt(
            kCounts[i], [i](auto& m) -> auto& { return m.rewards[i].count; });
    ENG_FIELDS(c, killCountText);
    for (size_t i = 0; i < kCurrencyTypeCount; ++i)
        c.FieldAt(
            kTexts[i], [i](auto& m) -> auto& { return m.rewards[i].countText; });
    ENG_FIELDS(c, canCollect, buttonCollect);
    for (size_t i = 0; i < kCurrencyTypeCount; ++i)
        c.FieldAt(
            kSpawns[i], [i](auto& m) -> auto& { return m.rewards[i].spawnPoint; });
    for (size_t i = 0; i < kCurrencyTypeCount; ++i)
        c.FieldAt(
            kReaches[i], [i](auto& m) -> auto& { return m.rewards[i].reachPoint; });
    ENG_FIELDS(c, inventory, cameraFollow, enemySpawner);
    ENG_METHODS(c, ResetUI, Collect);
}

}  // namespace game
