// The world renderer in this process on an offscreen framebuffer. Without a display
// the test runs itself again under a virtual one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "tests/app/desktop/GlTestSupport.h"

namespace {

using gl_test::CanDraw;

// Framebuffer, render size and point projection all use this one value, so a projected world point
// lands on the pixel it was drawn to.
constexpr int kSize = 128;

// A red box 2 high standing on y = 0 in front of the camera, lit from the front.
struct BoxScene {
    // The objects live in this world, and the raw pointers below point at its components, so they
    // are good only as long as the scene is.
    eng::World world;
    eng::Camera* camera;
    eng::MeshRenderer* box;
    BoxScene() {
        eng::GameObject* cam = world.CreateObject("Camera");
        cam->tag = "MainCamera";
        // At the height of the box's centre, 5 units from its front face at z = -1.
        cam->transform.SetPosition({0, 1, -6});
        camera = cam->AddComponent<eng::Camera>();
        // Blue, with nothing in common with the red box, so no pixel can pass for both.
        camera->backgroundColor = {0, 0, 1, 1};
        eng::GameObject* sun = world.CreateObject("Sun");
        sun->AddComponent<eng::Light>();  // along +Z: onto the box's front face
        eng::GameObject* b = world.CreateObject("Box");
        // Scaled by 2, the unit box spans -1 to 1 in x and z and, raised by 1, 0 to 2 in y.
        b->transform.SetPosition({0, 1, 0});
        b->transform.SetLocalScale({2, 2, 2});
        box = b->AddComponent<eng::MeshRenderer>();
        box->color = {1, 0, 0, 1};
    }
    eng::Vec3 At(eng::Vec3 world) { return camera->WorldToScreenPoint(world, {kSize, kSize}); }
};

// The red threshold is low so that a face turned away from the light still counts. A pixel such as
// (50, 0, 0) is neither red nor background and fails both tests.
bool Red(const std::vector<unsigned char>& p) { return p[0] > 60 && p[1] < 40 && p[2] < 40; }
bool Background(const std::vector<unsigned char>& p) { return p[0] < 10 && p[1] < 10 && p[2] > 245; }

TEST(SceneRenderer, DrawsTheBoxAndHonoursTheCutoffHeight) {
    if (!CanDraw()) GTEST_SKIP() << test_display::kSkip;
    // Opened before the renderer's Init and, being declared first, destroyed after the renderer.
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
    // One scene serves all the cases and a cut-off stays on the material once set, so the case
    // without one has to come first.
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
        // Still one draw when the cut-off at -5 hides the whole box: the cut removes pixels, not
        // the draw call.
        EXPECT_EQ(renderer.drawCalls(), 1);
        // Both points are on the front face, either side of the cut at 1. The camera is at y = 1
        // too, so its ray through the upper point only rises: with the top half cut away it passes
        // over what is left and reaches the background.
        auto lower = screen.Pixel(scene.At({0, 0.4f, -1}));
        auto upper = screen.Pixel(scene.At({0, 1.6f, -1}));
        // Red and background are checked separately, so a blended or wrongly coloured pixel fails
        // whichever way the case goes.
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
    // The direction is target minus position, here (3, -4, 5), which centres the box in the view.
    scene.camera->transform().SetRotation(eng::Quat::LookRotation(eng::Vec3{0, 1, 0} - eng::Vec3{-3, 5, -5}));
    renderer.Render(scene.world, kSize, kSize);
    auto front = screen.Pixel(scene.At({0.2f, 1, -1}));
    auto top = screen.Pixel(scene.At({0.2f, 2, 0}));
    EXPECT_TRUE(Red(front));
    // The light runs along +Z, level with the top face, yet the top must still come out above the
    // red threshold: a face the light misses is dimmer, not black.
    EXPECT_TRUE(Red(top));
    EXPECT_GT(front[0], top[0] + 40) << int(front[0]) << " vs " << int(top[0]);
    EXPECT_EQ(renderer.instances(), 1);
}

// The whole framebuffer, bottom row first.
std::vector<unsigned char> Picture() {
    // Four bytes a pixel. Rows of 128 * 4 bytes are a multiple of 4, so OpenGL's default row
    // alignment adds no padding.
    std::vector<unsigned char> out(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// A renderer that draws frame after frame keeps what it collected and culled while
// nothing it came from changed; after every kind of change it draws exactly what a
// renderer drawing the scene for the first time draws.
TEST(SceneRenderer, AfterEachChangeTheKeptDrawIsANewRenderersDraw) {
    if (!CanDraw()) GTEST_SKIP() << test_display::kSkip;
    gl_test::Offscreen screen(kSize);
    std::string error;
    ASSERT_TRUE(screen.Open(error)) << error;
    // Lives through every change below, so anything it wrongly keeps from an earlier frame shows
    // up in a later comparison.
    stackstead::SceneRenderer kept;
    ASSERT_TRUE(kept.Init(error)) << error;

    // A lit, shadowed scene: a ground, a red box, two see-through panes one behind
    // the other under one parent (drawn in hierarchy order), and a sphere off to the
    // side out of the camera's view.
    BoxScene scene;
    eng::World& world = scene.world;
    auto make = [&](const char* name, eng::PrimitiveShape shape, eng::Vec3 at, eng::Vec3 scale, eng::Color color,
                    eng::Transform* parent = nullptr) {
        eng::GameObject* o = world.CreateObject(name, parent);
        o->transform.SetPosition(at);
        o->transform.SetLocalScale(scale);
        auto* r = o->AddComponent<eng::MeshRenderer>();
        r->shape = shape;
        r->color = color;
        return r;
    };
    eng::Transform& sun = world.FindObjectOfType<eng::Light>()->transform();
    scene.camera->transform().SetPosition({0, 3, -7});
    scene.camera->transform().SetRotation(eng::Quat::LookRotation(eng::Vec3{0, 1, 0} - eng::Vec3{0, 3, -7}));
    // Tilted downwards so that shadows fall on the ground; the scene's level light would only skim
    // it.
    sun.SetRotation(eng::Quat::Euler({50, 30, 0}));
    make("Ground", eng::PrimitiveShape::Plane, {0, 0, 0}, {1, 1, 1}, {0.4f, 0.8f, 0.3f, 1});
    eng::GameObject* panes = world.CreateObject("Panes");
    // Front spans x from -1.25 to 0.25 and Back from -0.25 to 1.25, so they overlap in the middle.
    // Yellow and cyan at half alpha blend differently there depending on which is drawn last.
    eng::MeshRenderer* front =
        make("Front", eng::PrimitiveShape::Box, {-0.5f, 1, -2}, {1.5f, 1.5f, 0.1f}, {1, 1, 0, 0.5f}, &panes->transform);
    make("Back", eng::PrimitiveShape::Box, {0.5f, 1.2f, -1.8f}, {1.5f, 1.5f, 0.1f}, {0, 1, 1, 0.5f}, &panes->transform);
    eng::MeshRenderer* sphere = make("Sphere", eng::PrimitiveShape::Sphere, {30, 1, 0}, {1, 1, 1}, {1, 1, 1, 1});
    // Set by the change that makes a renderer and used by the last change, so those two must keep
    // their order.
    eng::MeshRenderer* added = nullptr;

    struct Change {
        const char* name;
        std::function<void()> apply;
        // Guards the test itself: a change nobody could see would let a stale draw match a new
        // one.
        bool shows;  // the picture is not last frame's
    };
    // The changes add up, each acting on the scene the earlier ones left. The sphere's pointer
    // must not be used after the entry that destroys its object.
    const Change changes[] = {
        {"the first frame", [] {}, true},
        {"nothing changed", [] {}, false},
        {"the box moves",
         [&] {
             scene.box->transform().SetPosition({1, 1, 0});
         },
         true},
        {"the panes' parent moves them both",
         [&] {
             panes->transform.SetPosition({0, 0.3f, 0});
         },
         true},
        {"the box changes colour",
         [&] {
             scene.box->color = {0.2f, 0.2f, 1, 1};
         },
         true},
        {"the box fades", [&] { scene.box->fade = 0.4f; }, true},
        {"the box shows whole again", [&] { scene.box->fade = 1; }, true},
        {"its own material cuts the box at mid height", [&] { scene.box->material().SetFloat("_Cutoff_Height", 1); },
         true},
        {"its material's colour changes",
         [&] {
             scene.box->material().color = {1, 0.5f, 0.5f, 1};
         },
         true},
        {"the panes change order", [&] { front->transform().SetAsLastSibling(); }, true},
        {"the sphere comes into view",
         [&] {
             sphere->transform().SetPosition({-1.5f, 0.5f, -1});
         },
         true},
        {"a renderer is made",
         [&] {
             added = make("Added", eng::PrimitiveShape::Cylinder, {1.8f, 0.5f, -1}, {0.6f, 1, 0.6f}, {1, 0, 1, 1});
         },
         true},
        {"the box is disabled", [&] { scene.box->SetEnabled(false); }, true},
        {"the sphere's object is destroyed", [&] { world.Destroy(&sphere->gameObject()); }, true},
        {"the panes' parent is deactivated", [&] { panes->SetActive(false); }, true},
        {"the camera moves",
         [&] {
             scene.camera->transform().SetPosition({0.5f, 3, -7});
         },
         true},
        {"the light turns",
         [&] {
             sun.SetRotation(eng::Quat::Euler({70, -30, 0}));
         },
         true},
        {"the panes come back and the made one goes",
         [&] {
             panes->SetActive(true);
             added->SetEnabled(false);
         },
         true},
    };
    // Empty at first, so the first frame counts as different from it.
    std::vector<unsigned char> last;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        // Destroyed objects go at the end of a step, so the step comes before both renderers draw
        // and they see the same world.
        world.Step(1.0f / 60);
        kept.Render(world, kSize, kSize);
        // Copied before the new renderer draws, because both draw into the same framebuffer.
        const std::vector<unsigned char> picture = Picture();
        stackstead::SceneRenderer fresh;
        ASSERT_TRUE(fresh.Init(error)) << error;
        fresh.Render(world, kSize, kSize);
        // All 65536 bytes must match, with no tolerance.
        EXPECT_TRUE(picture == Picture());
        // The counts catch what the picture can't, such as a shape still being drawn outside the
        // view.
        EXPECT_EQ(kept.drawCalls(), fresh.drawCalls());
        EXPECT_EQ(kept.shadowDrawCalls(), fresh.shadowDrawCalls());
        EXPECT_EQ(kept.instances(), fresh.instances());
        EXPECT_EQ(kept.triangles(), fresh.triangles());
        EXPECT_EQ(kept.shadowTriangles(), fresh.shadowTriangles());
        EXPECT_EQ(picture != last, c.shows);
        last = picture;
    }
}

}  // namespace
