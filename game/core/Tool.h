#pragma once
// Tool: the base of everything the player levels up at the blacksmith (the axe,
// the pickaxe and the carried stack). A level indexes per-level tables authored
// in the scene; the tables have no fixed end: asking for an entry past the last
// one grows the table from its last entry, ×3 for prices and ×1.2 for every other
// table, each product rounded to the nearest integer, halves to even
// (10 → 30 → 90; 10 → 12 → 14 → 17). Grown entries stay in memory for the run.
//
// The products are taken in 64-bit integers, exact at any size (single precision
// loses integers past 2^24, which a price table reaches by level 16), and
// saturate at the 32-bit range. A table stops growing once its last entry is one
// the factor maps to itself (1 under ×1.2, a saturated price): every later entry
// would repeat it, so a level read from a damaged save cannot make the table take
// all memory. A level whose next price is saturated is the last one on sale.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/IUpgradeEffect.h"

namespace game {

class Tool : public eng::Component {
public:
    // A growth factor as an exact fraction.
    struct Growth {
        int64_t numerator;
        int64_t denominator;
    };
    static constexpr Growth kPriceGrowth{3, 1};
    static constexpr Growth kTableGrowth{6, 5};
    // The animation parameter the axe and pickaxe write their chopping speed to.
    static constexpr const char* strChopping = "choppingSpeed";

    int32_t level = 0;
    // Entry i is the price in coins of reaching level i; entry 0 is never charged.
    std::vector<int32_t> prices;
    // The player's stack, which shows the upgrade effect.
    eng::Ref<IUpgradeEffect> stack;

    // Subclasses override both accessors; their getters also return `level`.
    virtual int32_t Level() const { return level; }
    // Stores the level, shows the upgrade effect and plays the success haptic.
    virtual void SetLevel(int32_t value);
    // One level up, through the overridden accessors.
    virtual void Upgrade();

    // The price of the next level.
    int32_t NextPrice() { return Entry(prices, static_cast<int64_t>(Level()) + 1, kPriceGrowth); }
    // No further level is on sale: the panel shows this level as the last and sells
    // no more. For every tool that is where the next price saturates; a tool whose
    // levels stop bringing anything sooner ends them there.
    virtual bool IsLastLevel() { return NextPrice() == std::numeric_limits<int32_t>::max(); }

    // Pads `list` with 1 up to two entries.
    static void InitializeList(std::vector<int32_t>& list);
    // Entry `index` of a per-level table, grown by `factor` as needed. A negative
    // index has no entry: it logs an error and reads entry 0.
    static int32_t Entry(std::vector<int32_t>& list, int64_t index, Growth factor);
    // The next entry after `last`.
    static int32_t Grow(int32_t last, Growth factor);
    // The chopping speed of a speed step: 1 → 1.25, 2 → 1.5, 3 → 1.75, any other
    // step (0 included) → 2.
    static float GetSpeedByIndex(int32_t step);

    static void Describe(eng::ClassBuilder<Tool>& c);

protected:
    // Only the axe, the pickaxe and the stack are tools a scene can hold.
    Tool() = default;
};

}  // namespace game
