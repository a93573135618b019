#pragma once
// The merchant's panel: one row per raw resource with its sell button, the units
// one sale takes ("-5") and the coins it pays ("+6"). A press takes the units off
// the count at once and hands the newest carried pieces of that kind to the stack,
// which flies them to the sell point; the coins pop out of the row's coin icon and
// fly to the counter, each credited as it arrives. At most one sale per
// `sellPause` seconds. The value shown is the value paid: an iron launch sends a
// pair of icons, and the label counts both.
//
// It also carries the game's one tutorial pointer for sell and upgrade buttons,
// shared with the blacksmith's panel through `buttonOnboarded` of the game
// manager: until a panel has settled once, each refresh here tops the wood up to
// one sale's worth (raising only).

#include <array>
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/ResourceType.h"
#include "game/core/UIGrid.h"

namespace game {

class GameManager;
class Inventory;
class Merchant;
class ObjectPooler;

class MerchantUIGrid : public UIGrid {
public:
    static void Describe(eng::ClassBuilder<MerchantUIGrid>& c);

    // One raw resource's row of the panel. Scenes name each entry on its own:
    // buttonSellWood, woodCoin, woodRequiredText, woodGoldText, and so on for stone
    // and iron (Describe lists them).
    struct Row {
        eng::Ref<eng::Button> buttonSell;
        eng::Ref<eng::GameObject> coin;  // where the row's coins start
        eng::Ref<eng::Text> requiredText;
        eng::Ref<eng::Text> goldText;
    };

    std::array<Row, kCarriedTypeCount> rows;  // by ResourceType: wood, stone, iron
    eng::Ref<eng::GameObject> inventoryCoin;  // the coin counter's icon
    eng::Ref<Inventory> inventory;
    eng::Ref<eng::GameObject> sellPoint;  // the merchant's own object when unset
    eng::Ref<Merchant> merchant;          // the one tagged "Merchant" when unset
    eng::Ref<ObjectPooler> pool;
    eng::TemplateRef onboardingHandTemplate;
    eng::Ref<GameManager> gameManager;
    eng::Ref<eng::GameObject> tButtonOnboarding;  // the pointer while it is shown
    bool canSell = true;
    float coinMoveDistanceY = 50;  // screen units
    float coinMoveDuration = 0.3f;
    eng::Quat inventoryCoinDefaultRot;
    eng::Ref<eng::GameObject> tCanvas;
    float sellPause = 0.05f;
    float coinScatter = 2;                  // screen units around the row's icon, when a sale sends more than one
    float ironCoinShift = 90;               // the pair of an iron launch drifts this far left and right
    eng::Vec3 pointerOffset{110, -130, 0};  // from the wood button, screen units
    float pointerPulse = 1.1f;
    float pointerPulseSeconds = 0.3f;

    void Start() override;
    void ReturnToNormalScale() override;
    using UIGrid::Set;
    void Set(eng::Vec3 p, const CustomData& data) override;

    void RefreshUI();
    void TrySell(ResourceType type);
    void SellWood() { TrySell(ResourceType::Wood); }
    void SellStone() { TrySell(ResourceType::Stone); }
    void SellIron() { TrySell(ResourceType::Iron); }
    // One launch of a row's coins: two icons for iron, one otherwise; nothing for
    // coins and gems.
    void ProcessCoinUI(ResourceType type, bool randomize);
    void OnboardButton();
    void FinishOnboardingButton();

private:
    void Resolve();
    float pauseEnds_ = 0;
};

}  // namespace game
