#pragma once
// The pickaxe: a tool whose level sets the damage per hit of its weapon and the
// speed of the chop animation, read from per-level tables that grow past their
// authored end (×1.2). Its weapon and the animator take the authored level's
// values when the pickaxe first becomes active, so that a hit never deals the
// weapon's scene value once the tables exist.

#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/core/Tool.h"
#include "game/player/Weapon.h"

namespace game {

class Picaxe : public Tool {
public:
    static void Describe(eng::ClassBuilder<Picaxe>& c);

    // Entry i is the damage per hit at level i.
    std::vector<int32_t> picaxePowers;
    // Entry i is the speed step at level i (see GetSpeedByIndex).
    std::vector<int32_t> picaxeSpeeds;
    eng::Ref<Weapon> weaponPickaxe;
    eng::Ref<eng::Animator> animator;

    int32_t Level() const override { return level; }
    void SetLevel(int32_t value) override;

    // What the blacksmith panel shows for the next level.
    int32_t NextPicaxePower() { return Entry(picaxePowers, static_cast<int64_t>(level) + 1, kTableGrowth); }
    int32_t NextPicaxeSpeed() { return Entry(picaxeSpeeds, static_cast<int64_t>(level) + 1, kTableGrowth); }

    void Start() override;

private:
    // Damage and chopping speed of the current level.
    void Apply();
};

}  // namespace game
