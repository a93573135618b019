// The world renderer in this process on an offscreen framebuffer. Without a display
// the test runs itself again under a virtual one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "tests/app/desktop/GlTestSupport.h"

namespace {

using gl_test::CanDraw;

constexpr int kSize = 128;

// A red box 2 high standing on y = 0 in front of the camera, lit from the front.
struct BoxScene {
    eng::World world;
    eng::Camera* camera;
    eng::MeshRenderer* box;
    BoxScene() {
        eng::GameObject* cam = world.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform.SetPosition({0, 1, -6});
        camera = cam->AddComponent<eng::Camera>();
        camera->backgroundColor = {0, 0, 1, 1};
        eng::GameObject* sun = world.CreateObject("Sun");
        sun->AddComponent<eng::Light>();  // along +Z: onto the box's front face
        eng::GameObject* b = world.CreateObject("Box");
        b->transform.SetPosition({0, 1, 0});
        b->transform.SetLocalScale({2, 2, 2});
        box = b->AddComponent<eng::MeshRenderer>();
        box->color = {1, 0, 0, 1};
    }
    eng::Vec3 At(eng::Vec3 world) { return camera->WorldToScreenPoint(world, {kSize, kSize}); }
};

bool Red(const std::vector<unsigned char>& p) { return p[0] > 60 && p[1] < 40 && p[2] < 40; }
bool Background(const std::vector<unsigned char>& p) { return p[0] < 10 && p[1] < 10 && p[2] > 245; }

TEST(SceneRenderer, DrawsTheBoxAndHonoursTheCutoffHeight) {
    if (!CanDraw()) GTEST_SKIP() << test_display::kSkip;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    stackstead::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    BoxScene scene;

    struct Case {
        const char* name;
        bool setCutoff;
        float cutoff;
        bool lowerShown, upperShown;
    };
    const Case cases[] = {
        {"no cut-off", false, 0, true, true},
        {"cut at mid height", true, 1, true, false},
        {"cut below the ground", true, -5, false, false},
        {"cut above the top", true, 3, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setCutoff) scene.box->material().SetFloat("_Cutoff_Height", c.cutoff);
        renderer.Render(scene.world, kSize, kSize);
        EXPECT_EQ(renderer.drawCalls(), 1);
        auto lower = screen.Pixel(scene.At({0, 0.4f, -1}));
        auto upper = screen.Pixel(scene.At({0, 1.6f, -1}));
        EXPECT_EQ(Red(lower), c.lowerShown) << int(lower[0]) << "," << int(lower[1]) << "," << int(lower[2]);
        EXPECT_EQ(Background(lower), !c.lowerShown);
        EXPECT_EQ(Red(upper), c.upperShown) << int(upper[0]) << "," << int(upper[1]) << "," << int(upper[2]);
        EXPECT_EQ(Background(upper), !c.upperShown);
        // Above and beside the box is the camera's background.
        EXPECT_TRUE(Background(screen.Pixel(scene.At({0, 3, 0}))));
        EXPECT_TRUE(Background(screen.Pixel(scene.At({3, 1, 0}))));
    }
}

TEST(SceneRenderer, LightsTheFaceTowardsTheLightMoreThanTheOthers) {
    if (!CanDraw()) GTEST_SKIP() << test_display::kSkip;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    stackstead::SceneRenderer renderer;
    ASSERT_TRUE(renderer.Init(error)) << error;
    BoxScene scene;
    // Seen from above and to the left, the front face (lit) and the top (not) both show.
    scene.camera->transform().SetPosition({-3, 5, -5});
    scene.camera->transform().SetRotation(eng::Quat::LookRotation(eng::Vec3{0, 1, 0} - eng::Vec3{-3, 5, -5}));
    renderer.Render(scene.world, kSize, kSize);
    auto front = screen.Pixel(scene.At({0.2f, 1, -1}));
    auto top = screen.Pixel(scene.At({0.2f, 2, 0}));
    EXPECT_TRUE(Red(front));
    EXPECT_TRUE(Red(top));
    EXPECT_GT(front[0], top[0] + 40) << int(front[0]) << " vs " << int(top[0]);
    EXPECT_EQ(renderer.instances(), 1);
}

}  // namespace
