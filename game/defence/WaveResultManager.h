#pragma once
// The result panel of a won wave. ShowUI pops it in and counts the kills and the
// coin and gem rewards up from 0 over a second; the collect button pulses and
// becomes usable when the gem count-up ends. Collect tells the spawner the loot is
// taken and sends coin and gem icons from their spawn points to the screen's
// counters, one every 0.05 s; each icon landing adds one to the inventory. The
// panel vanishes 0.3 s after the tap and is put away once every icon has left.
//
// The pulse runs on real time: it keeps its pace (0.3 s a leg) whatever the time
// scale, a pause included.

#include <array>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/scene/Describe.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/ResourceType.h"

namespace game {

class CameraFollow;
class EnemySpawner;
class Inventory;
class ObjectPooler;

class WaveResultManager : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<WaveResultManager>& c);
    static constexpr float kPopSeconds = 0.3f;
    static constexpr float kCountSeconds = 1;
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 0.3f;  // real time
    static constexpr float kIconGap = 0.05f;
    static constexpr float kBurstSeconds = 0.3f;
    static constexpr float kFlyDelay = 0.5f;
    static constexpr float kFlySeconds = 1;
    static constexpr float kVanishAfter = 0.3f;
    static constexpr float kCloseAfter = 2;
    static constexpr int kSpread = 50;  // canvas units each way

    // What the panel keeps of one reward. Scenes name each entry on its own:
    // coinCount, coinCountText, coinSpawnPoint, coinReachPoint, and so on for gems
    // (Describe lists them).
    struct Reward {
        int count = 0;                         // the number shown
        eng::Ref<eng::Text> countText;         // shows it
        eng::Ref<eng::GameObject> spawnPoint;  // where its icons start
        eng::Ref<eng::GameObject> reachPoint;  // the screen's counter they fly to
    };

    int killCount = 0;
    eng::Ref<eng::Text> killCountText;
    std::array<Reward, kCurrencyTypeCount> rewards;  // coins, gems, by CurrencyIndexOf
    bool canCollect = true;
    eng::Ref<eng::Button> buttonCollect;
    eng::Tween tweenButtonScale;
    eng::Ref<Inventory> inventory;
    eng::Ref<CameraFollow> cameraFollow;
    eng::Ref<EnemySpawner> enemySpawner;

    void ShowUI(int _killCount, int _coinCount, int _gemCount);
    void ResetUI();
    void Collect();
    // `t`'s position moved by a whole number from -50 to 49 on x and on y.
    static eng::Vec3 GetRandomizedPosition(const eng::Transform& t);

    int KillCount() const { return killCount; }
    int CoinCount() const { return rewards[CurrencyIndexOf(ResourceType::Coin)].count; }
    int GemCount() const { return rewards[CurrencyIndexOf(ResourceType::Gem)].count; }

protected:
    void Start() override;

private:
    void SetKillCount(int v);
    // The coins or gems shown.
    void SetRewardCount(ResourceType currency, int v);
    // Tweens the number behind `get` and `set` to `to` over kCountSeconds; the last
    // one to end makes the button usable.
    template <class Get, class Set>
    void CountUp(Get get, Set set, int to, bool last);
    void Pulse();
    void StopPulse();
    void FindCollaborators();
    eng::Routine CollectRoutine();
    eng::Routine Burst(ResourceType type);
    eng::Routine DelayedClose(float d);
    // One more coin or gem in the inventory.
    void AddOne(ResourceType type);

    int bursting_ = 0;
    std::optional<eng::Vec3> pulseFrom_;  // the button's resting scale
};

}  // namespace game
