// The result panel on a small screen: kills, coins and gems, the collect button,
// coin and gem icons from the pool flying from two spawn points to two counters,
// and the player's inventory they pay into. Also the wave camera's log line.

#include <gtest/gtest.h>

#include <string>

#include "DefendFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/defence/WaveCam.h"
#include "game/defence/WaveResultManager.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"

using defendtest::Field;

namespace {

// Builds the scene part with the pool, the player and the result panel. The panel starts inactive
// and its collect button not interactable, so a test has to activate the panel and let ShowUI run
// before it can collect. With `iconPools` false the ObjectPooler gets an empty list, which covers
// paying rewards without icons.
std::string Screen(bool iconPools = true) {
    // Eight copies of an icon are enough here: the largest reward any test collects is 5 of a
    // kind, so no test depends on what a drained pool does.
    const std::string pools = iconPools ? R"([{"index": 2, "objectTemplate": "CoinIcon", "size": 8},
                                             {"index": 3, "objectTemplate": "GemIcon", "size": 8}])"
                                        : "[]";
    return R"({"name": "Pool", "components": [{"class": "ObjectPooler", "pools": )" + pools + R"(}]},
  {"name": "Player", "tag": "Player", "position": [0, 0, -30], "components": [{"class": "Inventory"}]},
  {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Coins", "position": [100, 1800, 0]}, {"name": "Gems", "position": [300, 1800, 0]},
    {"name": "Result", "active": false, "components": [{"class": "RectTransform"},
      {"class": "WaveResultManager", "killCountText": {"path": "Canvas/Result/Kills", "component": "Text"},
       "coinCountText": {"path": "Canvas/Result/Coin", "component": "Text"},
       "gemCountText": {"path": "Canvas/Result/Gem", "component": "Text"},
       "buttonCollect": {"path": "Canvas/Result/Collect", "component": "Button"},
       "coinSpawnPoint": "Canvas/Result/Coin", "gemSpawnPoint": "Canvas/Result/Gem",
       "coinReachPoint": "Canvas/Coins", "gemReachPoint": "Canvas/Gems"}],
     "children": [{"name": "Kills", "components": [{"class": "RectTransform"}, {"class": "Text"}]},
                  {"name": "Coin", "position": [400, 900, 0], "components": [{"class": "RectTransform"}, {"class": "Text"}]},
                  {"name": "Gem", "position": [600, 900, 0], "components": [{"class": "RectTransform"}, {"class": "Text"}]},
                  {"name": "Collect", "components": [{"class": "RectTransform"}, {"class": "Image"},
                    {"class": "Button", "interactable": false}]}]}]})";
}

// The object names match the pools' `objectTemplate` entries, and IconsNear looks the copies up by
// the same names, so a rename has to be made in all three places.
const std::string kIcon =
    R"("CoinIcon": {"name": "CoinIcon", "components": [{"class": "RectTransform"}, {"class": "Image"}]},
      "GemIcon": {"name": "GemIcon", "components": [{"class": "RectTransform"}, {"class": "Image"}]})";

// A Field with the panel and the player's inventory looked up in advance. Both pointers stay null
// when the scene failed to load, so a test must assert that `error` is empty before it uses them.
struct ResultField : Field {
    game::WaveResultManager* result = nullptr;
    game::Inventory* inventory = nullptr;
    explicit ResultField(bool iconPools = true, const std::string& waves = defencetest::FiveWaves())
        : Field(defendtest::Scene(waves, Screen(iconPools), kIcon)) {
        // The lookups are guarded because the constructor runs before the test has had a chance to
        // check `error`.
        if (eng::GameObject* r = Find("Canvas/Result")) result = r->GetComponent<game::WaveResultManager>();
        if (eng::GameObject* p = Find("Player")) inventory = p->GetComponent<game::Inventory>();
        // Hands the panel to the spawner, which the won-wave test needs: there the spawner opens
        // the panel, not the test.
        if (spawner) spawner->uiWaveResult = Find("Canvas/Result");
    }
    std::string Shown(const char* name) {
        return Find(std::string("Canvas/Result/") + name)->GetComponent<eng::Text>()->text;
    }
    eng::Button* Button() { return result->buttonCollect.get(); }
    // Icons of the pool copy named `name` (active or not) within `radius` of `at`.
    int IconsNear(const std::string& name, eng::Vec3 at, float radius) {
        int n = 0;
        // Passing true includes inactive objects, so an icon is still counted where it stopped
        // even if it has been switched off.
        for (eng::Image* image : world.FindObjectsOfType<eng::Image>(true))
            if (image->gameObject().name == name && eng::Vec3::Distance(image->transform().position(), at) < radius)
                ++n;
        return n;
    }
    // Counts active images, leaving out the collect button's own, which is the one Image this
    // screen has besides the icons.
    int Icons() {
        int n = 0;
        for (eng::Image* image : world.FindObjectsOfType<eng::Image>())
            if (&image->gameObject() != &Button()->gameObject()) ++n;
        return n;
    }
};

}  // namespace

TEST(WaveResult, ThePanelCountsUpAndItsButtonPulsesOnRealTimeEvenWhilePaused) {
    ResultField f;
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.Find("Canvas/Result")->SetActive(true);
    // The arguments are kills, coins and gems. The labels start from 0 and the panel from scale
    // zero, which the next two checks read before any frame has run.
    f.result->ShowUI(4, 5, 0);
    EXPECT_EQ(f.Shown("Kills"), "0");
    EXPECT_EQ(f.Find("Canvas/Result")->transform.localScale(), (eng::Vec3{0, 0, 0}));
    f.Run(0.5f);
    // At an even pace a one-second count to 4 would show 2 at the half; 3 proves that it runs fast
    // first and slows down.
    EXPECT_EQ(f.Shown("Kills"), "3");  // eased out
    EXPECT_FALSE(f.Button()->interactable);
    // Brings the total to 1.02 s, one frame past the end of the count, so the final values and the
    // button are settled.
    f.Run(0.52f);
    EXPECT_EQ(f.Shown("Kills"), "4");
    EXPECT_EQ(f.Shown("Coin"), "5");
    EXPECT_EQ(f.Shown("Gem"), "0");
    EXPECT_TRUE(f.Button()->interactable) << "a count-up to 0 still completes";
    EXPECT_EQ(f.Find("Canvas/Result")->transform.localScale(), (eng::Vec3{1, 1, 1}));

    // Paused: game time stands, the pulse goes on at 0.3 s a leg.
    f.world.time.timeScale = 0;
    eng::Transform& button = f.Button()->transform();
    // Both start outside the pulse's range of 1.0 to 1.1, so the first sample replaces them.
    float low = 2, high = 0;
    // 30 steps of 0.02 s are 0.6 s, one leg up and one down, so both extremes are met whatever the
    // phase at the start.
    for (int i = 0; i < 30; ++i) {
        f.world.Step(0.02f);
        low = std::min(low, button.localScale().x);
        high = std::max(high, button.localScale().x);
    }
    EXPECT_NEAR(high, 1.1f, 0.01f);
    EXPECT_NEAR(low, 1.0f, 0.03f);
}

TEST(WaveResult, CollectingFliesOneIconPerUnitAndPaysEachOnLanding) {
    const struct {
        bool iconPools;
        int coins, gems;
    } cases[] = {{true, 5, 5}, {true, 3, 0}, {false, 4, 2}};
    // The cases are two full rewards, a reward of zero gems, and payment with no icons to carry
    // it. Each gets a fresh field, so no icon or coin is left over from the one before.
    for (const auto& c : cases) {
        ResultField f(c.iconPools);
        ASSERT_TRUE(f.error.empty()) << f.error;
        f.Find("Canvas/Result")->SetActive(true);
        f.Run(0.02f);
        // Later checks compare against these counts, so they hold whatever the inventory starts
        // with.
        const int coins = f.inventory->CoinCount(), gems = f.inventory->GemCount();
        f.result->ShowUI(1, c.coins, c.gems);
        f.Run(1.1f);
        // Half of a 0.3 s leg, so the button is visibly larger than 1 when the tap comes and the
        // scale check after it can fail.
        f.Run(0.15f);  // the pulse half way up
        f.result->Collect();
        EXPECT_TRUE(f.spawner->lootCollected) << "at once";
        EXPECT_EQ(f.Button()->transform().localScale(), (eng::Vec3{1, 1, 1})) << "the pulse leaves no growth";
        EXPECT_FALSE(f.Button()->interactable);
        f.result->Collect();  // a second tap does nothing
        // Just past the 0.3 s in which the panel shrinks.
        f.Run(0.32f);
        EXPECT_EQ(f.Find("Canvas/Result")->transform.localScale(), (eng::Vec3{0, 0, 0}));
        // Without pools there are no icons to count or wait for, so that case checks the final
        // totals alone.
        if (c.iconPools) {
            EXPECT_EQ(f.Icons(), c.coins + c.gems) << "one icon a unit";
            EXPECT_EQ(f.inventory->CoinCount(), coins) << "nothing before the icons land";
        }
        // This is 2.22 s after the tap. Five icons need 1.8 + 0.05 × 4 = 2.0 s, so the slowest
        // case has landed.
        f.Run(1.9f);
        // The last icon lands 1.8 s + 0.05 s × (count − 1) after the tap, to a frame or two.
        EXPECT_EQ(f.inventory->CoinCount(), coins + c.coins) << c.coins;
        EXPECT_EQ(f.inventory->GemCount(), gems + c.gems) << c.gems;
        // Now 2.54 s after the tap, past the 0.3 s shrink plus the 2 s wait.
        f.Run(0.32f);
        EXPECT_FALSE(f.Find("Canvas/Result")->activeSelf()) << "put away 2 s after it vanished";
        EXPECT_EQ(f.inventory->CoinCount(), coins + c.coins) << "paid once";
    }
}

// Each reward's icons burst around its own spawn point and end on its own counter.
TEST(WaveResult, EachRewardFliesFromItsSpawnPointToItsCounter) {
    ResultField f;
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.Find("Canvas/Result")->SetActive(true);
    f.Run(0.02f);
    f.result->ShowUI(1, 2, 3);
    // The count-up must be over before Collect is called, since the button is enabled at its end.
    f.Run(1.1f);
    const auto at = [&](const char* path) { return f.Find(path)->transform.position(); };
    // Taken before the tap: the panel shrinks to nothing 0.3 s after it.
    const eng::Vec3 coinStart = at("Canvas/Result/Coin"), gemStart = at("Canvas/Result/Gem");
    f.result->Collect();
    f.Run(0.45f);  // every burst done, no flight begun
    // Slightly more than 50 × √2 = 70.71, the corner of a square reaching 50 to each side. The
    // spawn points are 200 apart, so the two circles cannot overlap.
    const float burst = 50 * 1.415f;
    EXPECT_EQ(f.IconsNear("CoinIcon", coinStart, burst), 2);
    EXPECT_EQ(f.IconsNear("GemIcon", gemStart, burst), 3);
    // 2.45 s after the tap; the third gem lands at 1.8 + 0.05 × 2 = 1.9 s.
    f.Run(2);
    EXPECT_EQ(f.IconsNear("CoinIcon", at("Canvas/Coins"), 0.01f), 2);
    EXPECT_EQ(f.IconsNear("GemIcon", at("Canvas/Gems"), 0.01f), 3);
}

// A reward paid onto counts near the top of an int stops there instead of wrapping
// to a negative count that the next save would keep.
TEST(WaveResult, ARewardOnCountsAtTheTopStaysThere) {
    ResultField f(true);
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.Find("Canvas/Result")->SetActive(true);
    f.Run(0.02f);
    // The first two of the 5 coins reach the top and the other three must change nothing. The gems
    // start at the top, so there the very first one is already too many.
    f.inventory->SetCoinCount(INT32_MAX - 2);
    f.inventory->SetGemCount(INT32_MAX);
    f.result->ShowUI(1, 5, 3);
    f.Run(1.3f);
    f.result->Collect();
    f.Run(2.5f);
    EXPECT_EQ(f.inventory->CoinCount(), INT32_MAX);
    EXPECT_EQ(f.inventory->GemCount(), INT32_MAX);
}

TEST(WaveResult, AWonWaveShowsItsKillsAndRewardsAndCollectingStartsTheNextCooldown) {
    // The first two waves are given 30 and 40, so the cooldown read at the end shows which of them
    // it came from.
    ResultField f(true, "[" + defencetest::Wave(2, 30) + ", " + defencetest::Wave(1, 40) + ", " + defencetest::Wave(1) +
                            ", " + defencetest::Wave(1) + ", " + defencetest::Wave(1) + "]");
    ASSERT_TRUE(f.error.empty()) << f.error;
    ASSERT_TRUE(f.ReachFight());
    ASSERT_TRUE(f.RunUntil([&] { return f.spawner->enemies.size() == 2; }, 5));
    // Index 0 is whichever enemy heads the list by then; the loop ends when the kills have emptied
    // it.
    while (!f.spawner->enemies.empty())
        f.Hit(0)->GetComponent<game::PathFollow>()->Damage(3);
    ASSERT_TRUE(f.RunUntil([&] { return f.Find("Canvas/Result")->activeSelf(); }, 3));
    EXPECT_EQ(f.spawner->waveResultManager.get(), f.result);
    f.Run(1.1f);
    EXPECT_EQ(f.Shown("Kills"), "2");
    EXPECT_EQ(f.Shown("Coin"), "5");
    EXPECT_EQ(f.Shown("Gem"), "5");
    f.Run(5);
    EXPECT_EQ(f.spawner->CurrentWaveCount(), 0) << "waits for the collect";
    f.result->Collect();
    f.Run(0.1f);
    EXPECT_EQ(f.spawner->CurrentWaveCount(), 1);
    // The 30 belongs to the wave just won, not to the one coming next, which has 40.
    EXPECT_EQ(f.spawner->CurrentMaxCooldown, 30);
    EXPECT_EQ(f.spawner->currentCooldown, 29) << "and its first tick";
}

TEST(WaveCam, WritesTheWavePostToTheLogAtTheStart) {
    // The capture is created before the field so that lines written while the scene loads or
    // starts are caught too.
    eng::ScopedLogCapture log;
    Field f(defendtest::Scene(defencetest::FiveWaves(), R"({"name": "Wave Camera", "position": [1, 22, -36.5],
        "components": [{"class": "Camera"}]},
      {"name": "Marker", "components": [{"class": "WaveCam", "waveCamera": {"path": "Wave Camera", "component": "Camera"}}]})"));
    ASSERT_TRUE(f.error.empty()) << f.error;
    f.Run(0.02f);
    EXPECT_TRUE(log.sink.Contains("Cam Final Pos(1.00, 22.00, -36.50)"));
    // An unrotated camera gives the identity quaternion, written x, y, z, w.
    EXPECT_TRUE(log.sink.Contains("Cam Final Rot(0.00, 0.00, 0.00, 1.00)"));
    EXPECT_EQ(f.Find("Marker")->GetComponent<game::WaveCam>()->camFinalPos.get(), f.Find("Wave Camera"));
}
