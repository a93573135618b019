/*
 * Redraws the stall's prices and payouts on a repeating timer, and opens the panel and the speech
 * bubble when the player walks in. The routine begun in Start calls UpdatePrices after each wait.
 * The trigger handlers steer it through canUpdatePrices: entering clears the flag, leaving sets it
 * again.
 */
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

// The wait comes first, so the prices set in the scene hold for one whole interval. A redraw that
// falls due while the flag is off is dropped, not postponed: the next chance comes a full interval
// later.
eng::Routine Merchant::PriceRoutine() {
    for (;;) {
        co_await eng::WaitSeconds{priceInterval};
        UpdatePrices();
    }
}

void Merchant::UpdatePrices() {
    if (!canUpdatePrices) return;
    eng::Random& random = world().random;
    // Every price is drawn before any rate: replays of older runs keep their draws.
    for (Offer& offer : offers)
        offer.price = random.Range(minPrice, maxPrice);
    // In double and held to the count's range: a rate of 3 and a price near the
    // top of an int would be past it.
    for (Offer& offer : offers) {
        const float rate = random.Range(static_cast<float>(offer.goldMin), static_cast<float>(offer.goldMax));
        // Rounded down: a price of 7 at a rate of 1.25 makes 8.75, so one sale makes 8 launches.
        offer.gold = FloorToInt32(static_cast<double>(rate * static_cast<float>(offer.price)));
    }
}

void Merchant::OnTriggerEnter(eng::Collider& other) {
    UIZone::OnTriggerEnter(other);
    if (!IsPlayer(other)) return;
    canUpdatePrices = false;
    const eng::Vec3 at = transform().position();
    if (UIGrid* grid = uiGrid.get()) {
        // Stays an empty record when the player carries no Stack; the panel is still shown.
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
    // The names files give each entry, in ResourceType order.
    using Names = std::array<const char*, kCarriedTypeCount>;
    static constexpr Names kPrices{"woodPrice", "stonePrice", "ironPrice"};
    static constexpr Names kGoldMins{"woodGoldMin", "stoneGoldMin", "ironGoldMin"};
    static constexpr Names kGoldMaxes{"woodGoldMax", "stoneGoldMax", "ironGoldMax"};
    static constexpr Names kGolds{"woodGold", "stoneGold", "ironGold"};
    c.Inherits<UIZone>();
    // Each accessor captures its own index, so one flat name reaches one entry of the array. A new
    // carried type needs a name in all four tables.
    for (size_t i = 0; i < kCarriedTypeCount; ++i)
        c.FieldAt(
            kPrices[i], [i](auto& m) -> auto& { return m.offers[i].price; });
    for (size_t i = 0; i < kCarriedTypeCount; ++i) {
        c.FieldAt(
            kGoldMins[i], [i](auto& m) -> auto& { return m.offers[i].goldMin; });
        c.FieldAt(
            kGoldMaxes[i], [i](auto& m) -> auto& { return m.offers[i].goldMax; });
    }
    for (size_t i = 0; i < kCarriedTypeCount; ++i)
        c.FieldAt(
            kGolds[i], [i](auto& m) -> auto& { return m.offers[i].gold; });
    ENG_FIELDS(c, speechUIGrid, canUpdatePrices, minPrice, maxPrice, priceInterval, panelOffset, speechOffset);
    ENG_METHODS(c, UpdatePrices);
}

}  // namespace game
