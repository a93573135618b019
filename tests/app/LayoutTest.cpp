// The interface over the shipped village: what floats over the village (the
// construction panels, the bubbles) never covers what the player reads or presses.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ConsoleSession.h"
#include "app/common/Console.h"
#include "app/common/GameApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TestSupport.h"
#include "game/core/UIGrid.h"
#include "game/economy/Builder.h"
#include "game/economy/BuilderUIGrid.h"
#include "game/economy/PanelDeclutter.h"
#include "game/player/PlayerMovement.h"

namespace {

using eng::Json;

struct Village : ConsoleSession {
    using ConsoleSession::ConsoleSession;
    eng::World& world() { return app.world(); }
    eng::Vec2 screen() { return eng::InputSystem::Of(world()).screenSize(); }
    eng::RectTransform* Rect(const std::string& path) {
        eng::GameObject* go = world().Find(path);
        return go ? go->GetComponent<eng::RectTransform>() : nullptr;
    }
    void StartLevel() {
        Ok("step 1s");
        Ok("tap Screens/MainMenu");
        Ok("step 1s");
    }
    // Puts the character at a point of the ground and lets it settle there.
    void StandAt(eng::Vec3 p) {
        auto* movement = world().FindObjectsOfType<game::PlayerMovement>().front();
        movement->Teleport(p);
        Ok("step 1s");
    }
    game::PanelDeclutter* declutter() {
        auto all = world().FindObjectsOfType<game::PanelDeclutter>();
        return all.empty() ? nullptr : all.front();
    }

    // Panels over the village that show now, by their canvas group.
    struct Shown {
        std::string path;
        eng::Rect rect;
        const eng::GameObject* object;
    };
    std::vector<Shown> ShownPanels() {
        std::vector<Shown> out;
        for (game::UIGrid* grid : world().FindObjectsOfType<game::UIGrid>()) {
            auto* group = grid->gameObject().GetComponent<eng::CanvasGroup>();
            auto* rect = grid->gameObject().GetComponent<eng::RectTransform>();
            if (!rect || (group && group->alpha <= 0.01f)) continue;
            eng::Rect r = rect->GetScreenRect(screen());
            if (r.width > 0 && r.height > 0) out.push_back({grid->gameObject().path(), r, &grid->gameObject()});
        }
        return out;
    }
    // No shown panel meets a screen element that the player reads or presses.
    void ExpectNothingCovered(const std::string& when) {
        const char* guardedPaths[] = {"Screens/GameUI/Resources", "Screens/GameUI/PauseButton", "Canvas/Wave Timer",
                                      "Canvas/Enemy Coming",      "Canvas/Wave Result",         "Canvas/Merchant Panel",
                                      "Canvas/Blacksmith Panel"};
        for (const Shown& panel : ShownPanels())
            for (const char* path : guardedPaths) {
                eng::RectTransform* guarded = Rect(path);
                if (!guarded || !guarded->gameObject().activeInHierarchy() || panel.path == path) continue;
                EXPECT_FALSE(game::PanelDeclutter::Overlap(panel.rect, guarded->GetScreenRect(screen())))
                    << when << ": " << panel.path << " covers " << guarded->gameObject().path();
            }
    }
};

TEST(Declutter, PanelsKeepOffTheCountersTheShopPanelsAndTheDeliveringCharacter) {
    Village v;
    ASSERT_TRUE(v.started);
    v.StartLevel();
    ASSERT_FALSE(v.ShownPanels().empty());
    v.ExpectNothingCovered("walking");
    // Far from the character, a construction panel is faded out.
    for (const auto& panel : v.ShownPanels())
        EXPECT_EQ(panel.path.find("Property 14"), std::string::npos);

    v.StandAt({-14, 0, -3});  // in the merchant's zone
    ASSERT_TRUE(v.world().Find("Canvas/Merchant Panel")->activeInHierarchy());
    v.ExpectNothingCovered("at the merchant");
    v.StandAt({14, 0, -3});  // the blacksmith's
    v.ExpectNothingCovered("at the blacksmith");

    v.StandAt({6, 0, -5.2f});  // in the first builder zone: delivering
    ASSERT_NE(v.declutter(), nullptr);
    const eng::Rect body = v.declutter()->CharacterRect(v.screen());
    game::Builder* zone = v.world().Find("Village/Property 0/Builder Zone")->GetComponent<game::Builder>();
    ASSERT_TRUE(zone->PlayerInside());
    bool own = false;
    for (const auto& panel : v.ShownPanels()) {
        EXPECT_FALSE(game::PanelDeclutter::Overlap(panel.rect, body)) << panel.path << " covers the character";
        own |= panel.object == &zone->Panel()->gameObject();
    }
    EXPECT_TRUE(own) << "the zone's own panel shows, above the character";
    v.ExpectNothingCovered("delivering");

    // The pause menu: the canvas with the village's panels fades out beneath it.
    v.Ok("tap Screens/GameUI/PauseButton");
    v.Ok("step 30");
    EXPECT_EQ(v.declutter()->gameObject().GetComponent<eng::CanvasGroup>()->alpha, 0.0f);
}

// On a small phone the counters' column reaches the merchant's bubble: the
// bubble moves beside it and stays readable instead of fading away.
TEST(Declutter, ASpeechBubbleThatMeetsTheCountersMovesClearAndStaysShown) {
    Village v(720, 1280, 2);
    ASSERT_TRUE(v.started);
    v.StartLevel();
    v.StandAt({-13, 0, -7});  // at the merchant's zone's near edge: the bubble's place meets the counters
    eng::GameObject* bubble = v.world().Find("Canvas/Merchant Bubble");
    ASSERT_TRUE(bubble && bubble->activeInHierarchy());
    auto* grid = bubble->GetComponent<game::UIGrid>();
    const eng::Vec3 anchor = grid->cam->WorldToScreenPoint(grid->position) + grid->offset;
    const eng::Vec2 at = bubble->GetComponent<eng::RectTransform>()->GetScreenPosition(v.screen());
    EXPECT_GT(std::hypot(at.x - anchor.x, at.y - anchor.y), 1.0f) << "the bubble stands where its anchor puts it";
    EXPECT_EQ(bubble->GetComponent<eng::CanvasGroup>()->alpha, 1.0f);
    v.ExpectNothingCovered("at the merchant on a small phone");
}

}  // namespace
