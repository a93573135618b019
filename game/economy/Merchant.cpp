#include "game/economy/Merchant.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/GameMath.h"
#include "game/core/UIGrid.h"
#include "game/economy/SpeechUIGrid.h"
#include "game/resources/Stack.h"

namespace game {

void Merchant::Start() { StartRoutine(PriceRoutine()); }

eng::Routine Merchant::PriceRoutine() {
    for (;;) {
        co_await eng::WaitSeconds{priceInterval};
        UpdatePrices();
    }
}

void Merchant::UpdatePrices() {
    if (!canUpdatePrices) return;
    eng::Random& random = world().random;
    woodPrice = random.Range(minPrice, maxPrice);
    stonePrice = random.Range(minPrice, maxPrice);
    ironPrice = random.Range(minPrice, maxPrice);
    // In double and held to the count's range: a rate of 3 and a price near the
    // top of an int would be past it.
    const auto value = [&random](float min, float max, int32_t price) {
        return FloorToInt32(static_cast<double>(random.Range(min, max) * static_cast<float>(price)));
    };
    woodGold = value(woodGoldMin, woodGoldMax, woodPrice);
    stoneGold = value(stoneGoldMin, stoneGoldMax, stonePrice);
    ironGold = value(ironGoldMin, ironGoldMax, ironPrice);
}

int32_t Merchant::GetRequiredResourceAmount(ResourceType type) const {
    if (type == ResourceType::Wood) return woodPrice;
    if (type == ResourceType::Stone) return stonePrice;
    return ironPrice;
}

int32_t Merchant::GetResourceValue(ResourceType type) const {
    if (type == ResourceType::Wood) return woodGold;
    if (type == ResourceType::Stone) return stoneGold;
    return ironGold;
}

void Merchant::OnTriggerEnter(eng::Collider& other) {
    UIZone::OnTriggerEnter(other);
    if (!IsPlayer(other)) return;
    canUpdatePrices = false;
    const eng::Vec3 at = transform().position();
    if (UIGrid* grid = uiGrid.get()) {
        InventoryData data;
        if (Stack* stack = other.gameObject().GetComponent<Stack>()) data = stack->GetInventoryData();
        grid->Set(at + panelOffset, data);
    }
    if (SpeechUIGrid* speech = speechUIGrid.get()) speech->Set(at + speechOffset, false);
}

void Merchant::OnTriggerExit(eng::Collider& other) {
    UIZone::OnTriggerExit(other);
    if (!IsPlayer(other)) return;
    if (SpeechUIGrid* speech = speechUIGrid.get()) speech->Remove();
    canUpdatePrices = true;
}

void Merchant::Describe(eng::ClassBuilder<Merchant>& c) {
    c.Inherits<UIZone>();
    ENG_FIELDS(c, woodPrice, stonePrice, ironPrice, woodGoldMin, woodGoldMax, stoneGoldMin, stoneGoldMax, ironGoldMin,
               ironGoldMax, woodGold, stoneGold, ironGold, speechUIGrid, canUpdatePrices, minPrice, maxPrice,
               priceInterval, panelOffset, speechOffset);
    ENG_METHODS(c, UpdatePrices);
}

}  // namespace game
