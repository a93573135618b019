// The declutter over the fixture's village: it learns of construction panels as
// they are made, not only of those standing when it started.

#include <gtest/gtest.h>

#include "EconomyFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "game/economy/PanelDeclutter.h"

namespace {

using economytest::Village;

// With a tutorial in the scene the builder waits to be told to make its panel,
// as in the village; the declutter is running by then.
TEST(Declutter, APanelMadeWhileItRunsFadesFarFromTheCharacterAndShowsNearIt) {
    Village v(R"([{"Datas": [{"requiredCount": 5, "Type": "Wood"}]}])", 2,
              R"(, {"name": "Tutorial", "tag": "OnboardingManager"})");
    ASSERT_TRUE(v.ok()) << v.error;
    ASSERT_EQ(v.panel(), nullptr);
    v.world.Find("Canvas")->AddComponent<game::PanelDeclutter>();
    v.Run(0.5f);
    v.builder->InitializeUIGrid();
    ASSERT_NE(v.panel(), nullptr);
    auto alpha = [&] {
        const auto* group = v.panel()->gameObject().GetComponent<eng::CanvasGroup>();
        return group ? group->alpha : -1.0f;
    };
    v.movement->SetEnabled(false);  // the character stands where it is put
    eng::Transform& player = v.world.Find("Player")->transform;
    const struct {
        eng::Vec3 at;
        float alpha;
    } cases[] = {{{0, 0, -30}, 0}, {{0, 0, 1}, 1}, {{25, 0, 5}, 0}};
    for (const auto& c : cases) {
        player.SetPosition(c.at);
        v.Run(1);
        EXPECT_EQ(alpha(), c.alpha) << "the character at " << c.at.x << ", " << c.at.z;
    }
}

}  // namespace
