/*
 * Runs the merchant's panel, from showing what each resource costs and pays to carrying out a
 * sale. Set and each accepted sale end in RefreshUI, which reads the prices from the merchant and
 * the counts from the inventory. A press goes through TrySell, which lowers the count, launches
 * the coin icons and then sends the carried pieces off. Resolve runs ahead of these steps to fill
 * in references the scene left empty. The tutorial pointer appears after the panel settles and
 * goes at the first press.
 */
#include "game/economy/MerchantUIGrid.h"

#include <string>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tween.h"
#include "game/core/ExportData.h"
#include "game/core/InventoryData.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/economy/CoinIconFlight.h"
#include "game/economy/Merchant.h"
#include "game/economy/TutorialTopUp.h"
#include "game/flow/GameManager.h"
#include "game/resources/Inventory.h"
#include "game/resources/ObjectPooler.h"
#include "game/resources/Stack.h"

namespace game {

// Fills only what is still empty, so a reference set in the scene wins. It is called again on each
// refresh, sale and launch, so an object not found at Start can still be picked up later.
void MerchantUIGrid::Resolve() {
    if (!gameManager) gameManager = GameManager::GetInstance();
    if (!merchant)
        if (eng::GameObject* m = FindTagged(*this, tags::kMerchant)) merchant = m->GetComponent<Merchant>();
    // Must follow the merchant's lookup, as the default sell point is the merchant's own object.
    if (!sellPoint)
        if (Merchant* m = merchant.get()) sellPoint = &m->gameObject();
    if (!pool) pool = ObjectPooler::GetInstance();
    if (!inventory)
        if (eng::GameObject* p = FindTagged(*this, tags::kPlayer)) inventory = p->GetComponent<Inventory>();
    if (!tCanvas) tCanvas = FindTagged(*this, tags::kCanvas);
}

void MerchantUIGrid::Start() {
    Resolve();
    // Taken before any coin has flown: read during a spin, the angle would be a tilted one, and
    // each later arrival would set the counter back to it.
    if (const eng::GameObject* counter = inventoryCoin.get()) inventoryCoinDefaultRot = counter->transform.rotation();
}

void MerchantUIGrid::ReturnToNormalScale() {
    // The pointer waits for the end of the scaling, because it is placed from the wood button's
    // position at that moment.
    eng::Tween::Scale(transform(), defaultScale, kSettleSeconds).OnComplete([this] { OnboardButton(); });
}

void MerchantUIGrid::Set(eng::Vec3 p, const CustomData& data) {
    UIGrid::Set(p);
    // The record only fills a gap: an inventory already known is kept. If neither gives one,
    // Resolve looks on the player.
    if (!inventory)
        if (const InventoryData* d = data.As<InventoryData>()) inventory = d->inventory;
    RefreshUI();
}

void MerchantUIGrid::RefreshUI() {
    Resolve();
    Inventory* inv = inventory.get();
    const Merchant* m = merchant.get();
    if (!inv || !m) return;
    // Has to come before the rows are filled: with 3 wood and a price of 7 the count is first
    // raised to 7, so the wood button comes out enabled.
    if (const GameManager* gm = gameManager.get(); gm && !gm->buttonOnboarded)
        TutorialTopUp::Raise(*inv, ResourceType::Wood, m->GetRequiredResourceAmount(ResourceType::Wood));
    for (size_t i = 0; i < kCarriedTypeCount; ++i) {
        const auto type = static_cast<ResourceType>(i);
        const Row& row = rows[i];
        const int32_t price = m->GetRequiredResourceAmount(type);
        if (eng::Button* button = row.buttonSell.get()) button->interactable = inv->GetResourceAmount(type) >= price;
        if (eng::Text* required = row.requiredText.get()) required->text = "-" + std::to_string(price);
        if (eng::Text* value = row.goldText.get()) value->text = "+" + std::to_string(m->SaleValue(type));
    }
}

void MerchantUIGrid::TrySell(ResourceType type) {
    // Any press removes the pointer, even one that the pause or a short count then turns down.
    FinishOnboardingButton();
    // Kept by the clock rather than a timer of the panel's: a panel hidden within
    // the pause would stop its timer and never sell again.
    const float now = world().time.time;
    if (!canSell && now >= pauseEnds_) canSell = true;
    if (!canSell) return;
    canSell = false;
    // The pause starts before the count is checked, so a press that sells nothing uses it up too.
    // With 0.05 seconds, after a press at 2.00 one at 2.03 is ignored and one at 2.06 goes
    // through.
    pauseEnds_ = now + sellPause;

    Resolve();
    Inventory* inv = inventory.get();
    const Merchant* m = merchant.get();
    if (!inv || !m) return;
    const int32_t amount = m->GetRequiredResourceAmount(type);
    // Checked again here because the button's state dates from the last refresh and the count may
    // have dropped since.
    if (inv->GetResourceAmount(type) < amount) return;
    inv->UpdateResourceCount(type, -amount);
    const int32_t launches = m->GetResourceValue(type);
    // Three iron launches send six icons, the same 6 that SaleValue puts on the label. Several
    // launches are scattered so their icons don't lie on top of each other; a lone one starts
    // exactly at the row's icon.
    for (int32_t i = 0; i < launches; ++i)
        ProcessCoinUI(type, launches != 1);
    // Follows the deduction so the buttons show what is left: 8 wood at a price of 5 leaves 3, and
    // the wood button goes off.
    RefreshUI();

    // The count is already lowered; the stack only flies what it carries (after the
    // tutorial's top-up it may carry fewer).
    if (Stack* stack = inv->gameObject().GetComponent<Stack>()) {
        const eng::GameObject* point = sellPoint.get();
        stack->DoExport(point ? point->transform.position() : m->transform().position(),
                        ExportData(stack->GetStacksByType(type, amount)));
    }
}

void MerchantUIGrid::ProcessCoinUI(ResourceType type, bool randomize) {
    if (!IsCarried(type)) return;
    Resolve();
    const eng::GameObject* rowCoin = rows[IndexOf(type)].coin.get();
    CoinIconFlight::Ends ends{tCanvas, inventoryCoin, inventoryCoinDefaultRot, inventory, pool};
    CoinIconFlight::Route route;
    route.riseSeconds = coinMoveDuration;
    route.flightSeconds = coinMoveDuration;
    const int32_t icons = Merchant::IconsPerLaunch(type);
    for (int32_t k = 0; k < icons; ++k) {
        // Set afresh for each icon, so the scatter is measured from the row's icon and doesn't add
        // up over a pair. A row without an icon starts its coins at the panel itself.
        route.start = rowCoin ? rowCoin->transform.position() : transform().position();
        if (randomize) route.start = Inventory::GetRandomPointInSphere(route.start, coinScatter);
        // A single icon rises straight up; of a pair, the first drifts to -90 and the second to
        // +90 at the default shift.
        const float shift = icons == 1 ? 0 : (k == 0 ? -ironCoinShift : ironCoinShift);
        route.rise = {shift, coinMoveDistanceY, 0};
        // A failed launch ends only this call; TrySell still makes its remaining ones.
        if (!CoinIconFlight::Launch(route, ends, *this)) return;
    }
}

void MerchantUIGrid::OnboardButton() {
    if (!gameManager) gameManager = GameManager::GetInstance();
    GameManager* gm = gameManager.get();
    if (!gm || gm->buttonOnboarded) return;
    // Set before the button and the template are checked, so the pointer gets one chance per game
    // manager, and the wood top-up ends here even if no pointer can be shown.
    gm->buttonOnboarded = true;
    const eng::Ref<eng::Button>& wood = rows[IndexOf(ResourceType::Wood)].buttonSell;
    const eng::GameObject* button = wood ? &wood->gameObject() : nullptr;
    if (!button || !onboardingHandTemplate) return;
    // Made a child of the panel, so it moves and hides along with it.
    eng::GameObject* hand =
        eng::Instantiate(world(), onboardingHandTemplate, button->transform.position() + pointerOffset,
                         eng::Quat::Identity(), &transform());
    if (!hand) return;
    tButtonOnboarding = hand;
    // Swells to 1.1 times its own scale and back without end, so it runs until
    // FinishOnboardingButton kills it.
    eng::Tween::Scale(hand->transform, hand->transform.localScale() * pointerPulse, pointerPulseSeconds)
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

void MerchantUIGrid::FinishOnboardingButton() {
    eng::GameObject* hand = tButtonOnboarding.get();
    if (!hand) return;
    // The endless pulse is stopped before its target is destroyed, so no tween is left working on
    // a transform that is gone.
    eng::Tween::KillAll(hand->transform);
    world().Destroy(hand);
    tButtonOnboarding.reset();
}

void MerchantUIGrid::Describe(eng::ClassBuilder<MerchantUIGrid>& c) {
    // The names files give each entry, in ResourceType order.
    using Names = std::array<const char*, kCarriedTypeCount>;
    static constexpr Names kButtons{"buttonSellWood", "buttonSellStone", "buttonSellIron"};
    static constexpr Names kCoins{"woodCoin", "stoneCoin", "ironCoin"};
    static constexpr Names kRequired{"woodRequiredText", "stoneRequiredText", "ironRequiredText"};
    static constexpr Names kGold{"woodGoldText", "stoneGoldText", "ironGoldText"};
    c.Inherits<UIGrid>();
    for (size_t i = 0; i < kCarriedTypeCount; ++i)
        c.FieldAt(
            kButtons[i], [i](auto& g) -> auto& { return g.rows[i].buttonSell; });
    for (size_t i = 0; i < kCarriedTypeCount; ++i)
        c.FieldAt(
            kCoins[i], [i](auto& g) -> auto& { return g.rows[i].coin; });
    ENG_FIELDS(c, inventoryCoin, inventory);
    for (size_t i = 0; i < kCarriedTypeCount; ++i)
        c.FieldAt(
            kRequired[i], [i](auto& g) -> auto& { return g.rows[i].requiredText; });
    for (size_t i = 0; i < kCarriedTypeCount; ++i)
        c.FieldAt(
            kGold[i], [i](auto& g) -> auto& { return g.rows[i].goldText; });
    ENG_FIELDS(c, sellPoint, merchant, pool, onboardingHandTemplate, gameManager, tButtonOnboarding, canSell,
               coinMoveDistanceY, coinMoveDuration, inventoryCoinDefaultRot, tCanvas, sellPause, coinScatter,
               ironCoinShift, pointerOffset, pointerPulse, pointerPulseSeconds);
    // Only methods without arguments are listed, which is why each resource has its own Sell
    // method in front of TrySell.
    ENG_METHODS(c, RefreshUI, SellWood, SellStone, SellIron, OnboardButton, FinishOnboardingButton);
}

}  // namespace game
