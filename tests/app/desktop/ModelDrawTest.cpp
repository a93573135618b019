// Model renderers on an offscreen framebuffer: their parts in their own colours,
// all copies of one model in one draw, and nothing sent for what no view holds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/desktop/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ModelRenderer.h"
#include "tests/app/desktop/GlTestSupport.h"

namespace {

constexpr int kSize = 128;

// A red box under a green one: two parts of one model, 2 wide and 2 high in all.
std::shared_ptr<eng::Model> Tower() {
    std::string error;
    auto model = eng::Model::Parse("Tower", R"({"parts": [
        {"shape": "Box", "position": [0, 0.5, 0], "size": [2, 1, 2], "color": [1, 0, 0]},
        {"shape": "Box", "position": [0, 1.5, 0], "size": [2, 1, 2], "color": [0, 1, 0]}]})",
                                   "Tower.json", error);
    EXPECT_TRUE(model) << error;
    return model;
}

TEST(ModelDraw, PartsKeepTheirColoursAndCopiesShareOneDrawOfWhatTheViewsHold) {
    if (!gl_test::CanDraw()) GTEST_SKIP() << test_display::kSkip;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    stackstead::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;

    eng::World world;
    eng::GameObject* cam = world.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->transform.SetPosition({0, 1, -8});
    auto* camera = cam->AddComponent<eng::Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    world.CreateObject("Sun")->AddComponent<eng::Light>();
    std::shared_ptr<eng::Model> tower = Tower();
    auto place = [&](eng::Vec3 at) {
        eng::GameObject* o = world.CreateObject("Tower");
        o->transform.SetPosition(at);
        o->AddComponent<eng::ModelRenderer>()->model = tower;
    };
    place({-2, 0, 0});
    place({2, 0, 0});
    place({200, 0, 0});  // far to the side: in neither the camera's view nor the light's

    renderer.Render(world, kSize, kSize);
    EXPECT_EQ(renderer.drawCalls(), 1);
    EXPECT_EQ(renderer.instances(), 2);
    EXPECT_EQ(renderer.triangles(), 2 * 24);
    EXPECT_EQ(renderer.shadowDrawCalls(), 1);
    EXPECT_EQ(renderer.shadowTriangles(), 2 * 24);
    auto at = [&](eng::Vec3 p) { return screen.Pixel(camera->WorldToScreenPoint(p, {kSize, kSize})); };
    for (float x : {-2.0f, 2.0f}) {
        auto low = at({x, 0.5f, -1.01f}), high = at({x, 1.5f, -1.01f});
        EXPECT_TRUE(low[0] > 60 && low[1] < 40 && low[2] < 40) << int(low[0]) << "," << int(low[1]);
        EXPECT_TRUE(high[1] > 60 && high[0] < 40 && high[2] < 40) << int(high[0]) << "," << int(high[1]);
    }

    // A tint multiplies every part's colour; a see-through one is drawn after the opaque.
    auto* tinted = world.FindObjectOfType<eng::ModelRenderer>();
    tinted->color = {0.5f, 0.5f, 0.5f, 0.5f};
    renderer.Render(world, kSize, kSize);
    EXPECT_EQ(renderer.drawCalls(), 2);
    EXPECT_EQ(renderer.shadowTriangles(), 24) << "a see-through model casts no shadow";
}

}  // namespace
