#pragma once
// The merchant at its stall: a zone whose panel buys wood, stone and iron for
// coins. A sale takes `woodPrice` (…) units and pays the sale value. Prices and
// values are drawn from the world's seeded random numbers every `priceInterval`
// seconds of game time (none at start), so a replay with the same seed sees the
// same prices; while the player stands in the zone they are frozen, so the panel
// never changes under the finger.

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Describe.h"
#include "game/core/ResourceType.h"
#include "game/core/UIZone.h"
#include "game/economy/GoldRate.h"

namespace game {

class SpeechUIGrid;

class Merchant : public UIZone {
public:
    static void Describe(eng::ClassBuilder<Merchant>& c);

    // What the stall offers for one raw resource. Scenes and the console name each
    // entry on its own: woodPrice, woodGoldMin, woodGoldMax, woodGold, and so on
    // for stone and iron (Describe lists them).
    struct Offer {
        int32_t price = 5;  // units one sale takes
        GoldRate goldMin;   // the coin rate per unit is drawn in [min, max]
        GoldRate goldMax;
        int32_t gold = 1;  // coin icon launches of one sale (see SaleValue)
    };

    // By ResourceType: wood, stone, iron.
    std::array<Offer, kCarriedTypeCount> offers{{{5, 0.9f, 1.25f, 1}, {5, 1.7f, 2.4f, 2}, {5, 2.7f, 3.5f, 3}}};
    eng::Ref<SpeechUIGrid> speechUIGrid;
    bool canUpdatePrices = true;
    int32_t minPrice = 5;  // both ends drawn
    int32_t maxPrice = 9;
    float priceInterval = 10;
    eng::Vec3 panelOffset{10, 15, 0};  // the panel's and the bubble's anchors, from the merchant
    eng::Vec3 speechOffset{28, -5, 0};

    void Start() override;
    void OnTriggerEnter(eng::Collider& other) override;
    void OnTriggerExit(eng::Collider& other) override;

    void UpdatePrices();
    // The offer of wood or stone, or iron's for any other type.
    Offer& OfferOf(ResourceType type) { return offers[RowOf(type)]; }
    const Offer& OfferOf(ResourceType type) const { return offers[RowOf(type)]; }
    // The price of wood or stone, or iron's for any other type.
    int32_t GetRequiredResourceAmount(ResourceType type) const { return OfferOf(type).price; }
    // The launches of one sale of wood or stone, or iron's for any other type; an
    // iron launch sends two icons.
    int32_t GetResourceValue(ResourceType type) const { return OfferOf(type).gold; }
    // Coin icons one launch sends: two for iron, one for wood and stone.
    static int32_t IconsPerLaunch(ResourceType type) { return type == ResourceType::Iron ? 2 : 1; }
    // The coins one sale of `type` pays, one per icon: what the panel shows.
    int32_t SaleValue(ResourceType type) const {
        return static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{GetResourceValue(type)} * IconsPerLaunch(type), INT32_MIN, INT32_MAX));
    }

private:
    static size_t RowOf(ResourceType type) { return IndexOf(IsCarried(type) ? type : ResourceType::Iron); }
    eng::Routine PriceRoutine();
};

}  // namespace game
