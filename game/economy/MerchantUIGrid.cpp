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

void MerchantUIGrid::Resolve() {
    if (!gameManager) gameManager = GameManager::GetInstance();
    if (!merchant)
        if (eng::GameObject* m = FindTagged(*this, tags::kMerchant)) merchant = m->GetComponent<Merchant>();
    if (!sellPoint)
        if (Merchant* m = merchant.get()) sellPoint = &m->gameObject();
    if (!pool) pool = ObjectPooler::GetInstance();
    if (!inventory)
        if (eng::GameObject* p = FindTagged(*this, tags::kPlayer)) inventory = p->GetComponent<Inventory>();
    if (!tCanvas) tCanvas = FindTagged(*this, tags::kCanvas);
}

void MerchantUIGrid::Start() {
    Resolve();
    if (const eng::GameObject* counter = inventoryCoin.get()) inventoryCoinDefaultRot = counter->transform.rotation();
}

void MerchantUIGrid::ReturnToNormalScale() {
    eng::Tween::Scale(transform(), defaultScale, kSettleSeconds).OnComplete([this] { OnboardButton(); });
}

void MerchantUIGrid::Set(eng::Vec3 p, const CustomData& data) {
    UIGrid::Set(p);
    if (!inventory)
        if (const InventoryData* d = data.As<InventoryData>()) inventory = d->inventory;
    RefreshUI();
}

void MerchantUIGrid::RefreshUI() {
    Resolve();
    Inventory* inv = inventory.get();
    const Merchant* m = merchant.get();
    if (!inv || !m) return;
    if (const GameManager* gm = gameManager.get(); gm && !gm->buttonOnboarded)
        TutorialTopUp::Raise(*inv, ResourceType::Wood, m->woodPrice);
    const struct {
        ResourceType type;
        eng::Button* button;
        eng::Text* required;
        eng::Text* value;
    } rows[] = {{ResourceType::Wood, buttonSellWood.get(), woodRequiredText.get(), woodGoldText.get()},
                {ResourceType::Stone, buttonSellStone.get(), stoneRequiredText.get(), stoneGoldText.get()},
                {ResourceType::Iron, buttonSellIron.get(), ironRequiredText.get(), ironGoldText.get()}};
    for (const auto& row : rows) {
        const int32_t price = m->GetRequiredResourceAmount(row.type);
        if (row.button) row.button->interactable = inv->GetResourceAmount(row.type) >= price;
        if (row.required) row.required->text = "-" + std::to_string(price);
        if (row.value) row.value->text = "+" + std::to_string(m->SaleValue(row.type));
    }
}

void MerchantUIGrid::TrySell(ResourceType type) {
    FinishOnboardingButton();
    // Kept by the clock rather than a timer of the panel's: a panel hidden within
    // the pause would stop its timer and never sell again.
    const float now = world().time.time;
    if (!canSell && now >= pauseEnds_) canSell = true;
    if (!canSell) return;
    canSell = false;
    pauseEnds_ = now + sellPause;

    Resolve();
    Inventory* inv = inventory.get();
    const Merchant* m = merchant.get();
    if (!inv || !m) return;
    const int32_t amount = m->GetRequiredResourceAmount(type);
    if (inv->GetResourceAmount(type) < amount) return;
    inv->UpdateResourceCount(type, -amount);
    const int32_t launches = m->GetResourceValue(type);
    for (int32_t i = 0; i < launches; ++i)
        ProcessCoinUI(type, launches != 1);
    RefreshUI();

    // The count is already lowered; the stack only flies what it carries (after the
    // tutorial's top-up it may carry fewer).
    if (Stack* stack = inv->gameObject().GetComponent<Stack>()) {
        const eng::GameObject* point = sellPoint.get();
        stack->DoExport(point ? point->transform.position() : m->transform().position(),
                        ExportData(stack->GetStacksByType(type, amount)));
    }
}

eng::GameObject* MerchantUIGrid::RowCoin(ResourceType type) const {
    if (type == ResourceType::Wood) return woodCoin.get();
    if (type == ResourceType::Stone) return stoneCoin.get();
    return ironCoin.get();
}

void MerchantUIGrid::ProcessCoinUI(ResourceType type, bool randomize) {
    if (!IsCarried(type)) return;
    Resolve();
    const eng::GameObject* rowCoin = RowCoin(type);
    CoinIconFlight::Ends ends{tCanvas, inventoryCoin, inventoryCoinDefaultRot, inventory, pool};
    CoinIconFlight::Route route;
    route.riseSeconds = coinMoveDuration;
    route.flightSeconds = coinMoveDuration;
    const int32_t icons = Merchant::IconsPerLaunch(type);
    for (int32_t k = 0; k < icons; ++k) {
        route.start = rowCoin ? rowCoin->transform.position() : transform().position();
        if (randomize) route.start = Inventory::GetRandomPointInSphere(route.start, coinScatter);
        const float shift = icons == 1 ? 0 : (k == 0 ? -ironCoinShift : ironCoinShift);
        route.rise = {shift, coinMoveDistanceY, 0};
        if (!CoinIconFlight::Launch(route, ends, *this)) return;
    }
}

void MerchantUIGrid::OnboardButton() {
    if (!gameManager) gameManager = GameManager::GetInstance();
    GameManager* gm = gameManager.get();
    if (!gm || gm->buttonOnboarded) return;
    gm->buttonOnboarded = true;
    const eng::GameObject* button = buttonSellWood ? &buttonSellWood->gameObject() : nullptr;
    if (!button || !onboardingHandTemplate) return;
    eng::GameObject* hand =
        eng::Instantiate(world(), onboardingHandTemplate, button->transform.position() + pointerOffset,
                         eng::Quat::Identity(), &transform());
    if (!hand) return;
    tButtonOnboarding = hand;
    eng::Tween::Scale(hand->transform, hand->transform.localScale() * pointerPulse, pointerPulseSeconds)
        .SetEase(eng::Ease::InOutSine)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

void MerchantUIGrid::FinishOnboardingButton() {
    eng::GameObject* hand = tButtonOnboarding.get();
    if (!hand) return;
    eng::Tween::KillAll(hand->transform);
    world().Destroy(hand);
    tButtonOnboarding.reset();
}

void MerchantUIGrid::Describe(eng::ClassBuilder<MerchantUIGrid>& c) {
    c.Inherits<UIGrid>();
    ENG_FIELDS(c, buttonSellWood, buttonSellStone, buttonSellIron, woodCoin, stoneCoin, ironCoin, inventoryCoin,
               inventory, woodRequiredText, stoneRequiredText, ironRequiredText, woodGoldText, stoneGoldText,
               ironGoldText, sellPoint, merchant, pool, onboardingHandTemplate, gameManager, tButtonOnboarding, canSell,
               coinMoveDistanceY, coinMoveDuration, inventoryCoinDefaultRot, tCanvas, sellPause, coinScatter,
               ironCoinShift, pointerOffset, pointerPulse, pointerPulseSeconds);
    ENG_METHODS(c, RefreshUI, SellWood, SellStone, SellIron, OnboardButton, FinishOnboardingButton);
}

}  // namespace game
