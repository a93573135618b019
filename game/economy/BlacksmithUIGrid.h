#pragma once
// The blacksmith's panel: one row each for the pickaxe, the axe and the stack's
// capacity, showing the next level, what it brings (the next level's own table
// entries, not differences) and its price, with an upgrade button enabled only when
// the coins cover the price. The buttons are refreshed at each entry and after each
// upgrade, not when coins arrive otherwise.
//
// A tool at its last level on sale (its next price saturated, or the stack at its
// largest) has its price read kMaxText and its button cannot buy; the stack's row
// then reads kMaxCapacityText instead of a gain. A purchase never takes the coin count
// below zero nor past the 32-bit range.
//
// It shares the game's one tutorial pointer with the merchant's panel: whichever
// settles first shows it; here it also tops the coins up to the pickaxe's price
// (raising only).

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/ToolData.h"
#include "game/core/UIGrid.h"

namespace game {

class GameManager;
class Inventory;
class Tool;

class BlacksmithUIGrid : public UIGrid {
public:
    static void Describe(eng::ClassBuilder<BlacksmithUIGrid>& c);

    eng::Ref<eng::Text> textPicaxe, textAxe, textStack;
    eng::Ref<eng::Text> pricePicaxe, priceAxe, priceStack;
    eng::Ref<eng::Button> buttonPickaxeUpgrade, buttonAxeUpgrade, buttonStackUpgrade;
    std::optional<ToolData> toolData;  // the first Set's, kept
    eng::TemplateRef onboardingHandTemplate;
    eng::Ref<GameManager> gameManager;
    eng::Ref<eng::GameObject> tButtonOnboarding;  // the pointer while it is shown
    eng::Vec3 pointerOffset{126, -170, 0};        // from the axe's button, screen units
    float pointerPulse = 1.1f;
    float pointerPulseSeconds = 0.3f;

    static inline const std::string kMaxText = "MAX";
    static inline const std::string kMaxCapacityText = "MAX  CAPACITY";

    void ReturnToNormalScale() override;
    using UIGrid::Set;
    void Set(eng::Vec3 p, const CustomData& data) override;

    void RefreshUI();
    // The inventory's coins cover the tool's next price and that level is on sale;
    // the scene's first inventory when `inventory` is null.
    static bool CanUpgrade(Tool& tool, Inventory* inventory);
    void TryUpgrade(Tool* tool, Inventory* inventory);
    void UpgradePicaxe();
    void UpgradeAxe();
    void UpgradeStack();
    void OnboardButton();
    void FinishOnboardingButton();
};

}  // namespace game
