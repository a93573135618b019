/*
 * Shows and sells the next level of three tools through one shared path. Set keeps the tool data
 * and RefreshUI turns it into texts and button states; each upgrade button goes through
 * TryUpgrade, which checks the price again, pays, upgrades and refreshes. CoinsAfter is the single
 * rule for what can be bought, used both to enable a button and to make the purchase, so the two
 * cannot disagree. Once the panel has settled, OnboardButton may add the tutorial pointer, which
 * the next upgrade attempt removes.
 */
#include "game/economy/BlacksmithUIGrid.h"

#include <limits>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tween.h"
#include "game/core/CurrentWorld.h"
#include "game/economy/TutorialTopUp.h"
#include "game/flow/GameManager.h"
#include "game/player/Axe.h"
#include "game/player/Picaxe.h"
#include "game/resources/Inventory.h"
#include "game/resources/Stack.h"

namespace game {

namespace {

// The coins left after paying the tool's next price, or nothing when the level is
// not on sale or the count would leave its range.
std::optional<int32_t> CoinsAfter(Tool& tool, const Inventory& inventory) {
    if (tool.IsLastLevel()) return std::nullopt;
    // Subtracted in 64 bits, so that no pair of 32-bit values can wrap. With 100 coins a price of
    // 150 gives -50 and no sale, while a price of 100 leaves 0 and is allowed.
    const int64_t left = static_cast<int64_t>(inventory.CoinCount()) - tool.NextPrice();
    if (left < 0 || left > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(left);
}

// The fallback wherever no inventory is at hand; null when there is no current world.
Inventory* FirstInventory() {
    eng::World* w = CurrentWorld();
    return w ? w->FindObjectOfType<Inventory>() : nullptr;
}

// Levels are stored from 0 and shown from 1: level 0 reads "LEVEL 1". Widening before adding keeps
// the largest level from overflowing.
std::string LevelLine(const Tool& tool) { return "LEVEL " + std::to_string(static_cast<int64_t>(tool.level) + 1); }

void SetText(const eng::Ref<eng::Text>& label, std::string text) {
    if (eng::Text* t = label.get()) t->text = std::move(text);
}

}  // namespace

bool BlacksmithUIGrid::CanUpgrade(Tool& tool, Inventory* inventory) {
    if (!inventory) inventory = FirstInventory();
    return inventory && CoinsAfter(tool, *inventory).has_value();
}

// The tutorial step waits for the scaling to finish, because it places the pointer from the
// button's position on screen.
void BlacksmithUIGrid::ReturnToNormalScale() {
    eng::Tween::Scale(transform(), defaultScale, kSettleSeconds).OnComplete([this] { OnboardButton(); });
}

void BlacksmithUIGrid::Set(eng::Vec3 p, const CustomData& data) {
    UIGrid::Set(p);
    // Tool data handed over at later entries is ignored, but the texts and buttons are refreshed
    // every time. Until data of the right kind arrives, RefreshUI does nothing.
    if (!toolData)
        if (const ToolData* d = data.As<ToolData>()) toolData = *d;
    RefreshUI();
}

void BlacksmithUIGrid::RefreshUI() {
    if (!toolData) return;
    Picaxe* pickaxe = toolData->pickaxe.get();
    Axe* axe = toolData->axe.get();
    Stack* stack = toolData->stack.get();
    // Stored on the stack itself, because the upgrade buttons pay from the stack's inventory: the
    // coins checked here are then the ones spent.
    if (stack && !stack->inventory) stack->inventory = FirstInventory();
    Inventory* inventory = stack ? stack->inventory.get() : FirstInventory();

    const auto price = [](Tool& tool) { return tool.IsLastLevel() ? kMaxText : std::to_string(tool.NextPrice()); };
    const auto button = [inventory](const eng::Ref<eng::Button>& b, Tool* tool) {
        // A missing tool disables its button, while its texts keep what they last showed.
        if (eng::Button* control = b.get()) control->interactable = tool && CanUpgrade(*tool, inventory);
    };
    if (pickaxe) {
        SetText(textPicaxe, LevelLine(*pickaxe) + "\n+ " + std::to_string(pickaxe->NextPicaxePower()) + "  POWER\n+ " +
                                std::to_string(pickaxe->NextPicaxeSpeed()) + " SPEED");
        SetText(pricePicaxe, price(*pickaxe));
    }
    if (axe) {
        SetText(textAxe, LevelLine(*axe) + "\n+ " + std::to_string(axe->NextAxePower()) + "  POWER\n+ " +
                             std::to_string(axe->NextAxeSpeed()) + " SPEED");
        SetText(priceAxe, price(*axe));
    }
    if (stack) {
        SetText(textStack,
                LevelLine(*stack) + "\n" +
                    (stack->IsLastLevel() ? kMaxCapacityText
                                          : "+ " + std::to_string(stack->NextStackCapacity()) + "  CAPACITY"));
        SetText(priceStack, price(*stack));
    }
    button(buttonPickaxeUpgrade, pickaxe);
    button(buttonAxeUpgrade, axe);
    button(buttonStackUpgrade, stack);
}

void BlacksmithUIGrid::TryUpgrade(Tool* tool, Inventory* inventory) {
    // Comes before every check, so even a press that buys nothing dismisses the pointer.
    FinishOnboardingButton();
    if (!tool) return;
    if (!inventory) inventory = FirstInventory();
    if (!inventory) return;
    // Worked out before Upgrade, which moves the tool on to its next price. The check is repeated
    // at the press because the coins may have changed since the button was last refreshed.
    const std::optional<int32_t> left = CoinsAfter(*tool, *inventory);
    if (!left) return;
    inventory->SetCoinCount(*left);
    tool->Upgrade();
    RefreshUI();
}

void BlacksmithUIGrid::UpgradePicaxe() {
    // Without a stack this passes null, and TryUpgrade falls back to the first inventory.
    if (toolData) TryUpgrade(toolData->pickaxe.get(), toolData->stack ? toolData->stack->inventory.get() : nullptr);
}

void BlacksmithUIGrid::UpgradeAxe() {
    if (toolData) TryUpgrade(toolData->axe.get(), toolData->stack ? toolData->stack->inventory.get() : nullptr);
}

void BlacksmithUIGrid::UpgradeStack() {
    if (toolData) TryUpgrade(toolData->stack.get(), toolData->stack ? toolData->stack->inventory.get() : nullptr);
}

void BlacksmithUIGrid::OnboardButton() {
    if (!gameManager) gameManager = GameManager::GetInstance();
    GameManager* gm = gameManager.get();
    if (!gm || gm->buttonOnboarded) return;
    // Set before the pointer is created, so this runs once per GameManager flag even when the
    // button or the template is missing.
    gm->buttonOnboarded = true;
    if (buttonAxeUpgrade && onboardingHandTemplate) {
        const eng::Vec3 at = buttonAxeUpgrade->gameObject().transform.position() + pointerOffset;
        if (eng::GameObject* hand =
                eng::Instantiate(world(), onboardingHandTemplate, at, eng::Quat::Identity(), &transform())) {
            // Kept so that FinishOnboardingButton can find the pointer; its pulse loops without
            // end until it is killed there.
            tButtonOnboarding = hand;
            eng::Tween::Scale(hand->transform, hand->transform.localScale() * pointerPulse, pointerPulseSeconds)
                .SetEase(eng::Ease::InOutSine)
                .SetLoops(-1, eng::LoopType::Yoyo);
        }
    }
    // The first price the tutorial points at is the pickaxe's.
    if (toolData)
        if (Picaxe* pickaxe = toolData->pickaxe.get()) {
            Stack* stack = toolData->stack.get();
            Inventory* inventory = stack && stack->inventory ? stack->inventory.get() : FirstInventory();
            if (inventory && !pickaxe->IsLastLevel())
                TutorialTopUp::Raise(*inventory, ResourceType::Coin, pickaxe->NextPrice());
        }
    // Raising the coins does not update the panel by itself, so the pickaxe's button would stay
    // disabled without this.
    RefreshUI();
}

void BlacksmithUIGrid::FinishOnboardingButton() {
    eng::GameObject* hand = tButtonOnboarding.get();
    if (!hand) return;
    // The endless pulse is stopped before its target is destroyed. Clearing the reference
    // afterwards makes further calls do nothing.
    eng::Tween::KillAll(hand->transform);
    world().Destroy(hand);
    tButtonOnboarding.reset();
}

void BlacksmithUIGrid::Describe(eng::ClassBuilder<BlacksmithUIGrid>& c) {
    c.Inherits<UIGrid>();
    // toolData is not listed: it is filled by the first Set instead.
    ENG_FIELDS(c, textPicaxe, textAxe, textStack, pricePicaxe, priceAxe, priceStack, buttonPickaxeUpgrade,
               buttonAxeUpgrade, buttonStackUpgrade, onboardingHandTemplate, gameManager, tButtonOnboarding,
               pointerOffset, pointerPulse, pointerPulseSeconds);
    ENG_METHODS(c, RefreshUI, UpgradePicaxe, UpgradeAxe, UpgradeStack, OnboardButton, FinishOnboardingButton);
}

}  // namespace game
