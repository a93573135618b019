/*
 * Fills a component registry with the UI components, then writes fields and calls a method by name
 * on a live Image and Button, checking the effect on the objects themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RegisterUi.h"

using namespace eng;

TEST(RegisterUi, FieldsInheritedFromGraphicAndTheClickMethodAreReachable) {
    ComponentRegistry reg;
    RegisterUiComponents(reg);
    World world;
    GameObject* go = world.CreateObject("Ring");
    auto* image = go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    std::string error;
    ASSERT_TRUE(reg.WriteField(*image, "fillAmount", Json(0.25), error)) << error;
    ASSERT_TRUE(reg.WriteField(*image, "fillMethod", Json("Horizontal"), error)) << error;
    ASSERT_TRUE(reg.WriteField(*image, "raycastTarget", Json(false), error)) << error;
    EXPECT_FLOAT_EQ(image->fillAmount, 0.25f);
    EXPECT_EQ(image->fillMethod, FillMethod::Horizontal);
    EXPECT_FALSE(image->raycastTarget);
    ASSERT_TRUE(reg.CallMethod(*button, "Click", Json(), error)) << error;
    EXPECT_EQ(clicks, 1);
    // An unknown enum name must make WriteField return false; "Horizontal" above was accepted by
    // the same path and became FillMethod::Horizontal.
    EXPECT_FALSE(reg.WriteField(*image, "fillMethod", Json("Diagonal"), error));
}
