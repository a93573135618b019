// How the world is lit, in this process on an offscreen framebuffer (under a virtual
// display when there is none): shadows from the sun, distance fog and smoothed
// edges; and the facets of the low-poly shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop/FrameTarget.h"
#include "app/desktop/PrimitiveMesh.h"
#include "app/desktop/SceneRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "tests/app/desktop/GlTestSupport.h"

namespace {

using eng::Vec3;
constexpr int kSize = 128;

// A grey ground, a unit box standing on it, the sun high and to the side, and
// the camera above and in front looking at the box.
struct Yard {
    eng::World world;
    eng::Camera* camera;
    eng::Light* sun;
    eng::MeshRenderer* box;
    Yard() {
        eng::GameObject* cam = world.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform.SetPosition({0, 6, -6});
        cam->transform.LookAlong(Vec3{0, -6, 6});
        camera = cam->AddComponent<eng::Camera>();
        camera->backgroundColor = {0, 0, 1, 1};
        eng::GameObject* s = world.CreateObject("Sun");
        s->transform.LookAlong(Vec3{0.5f, -1, 0.3f});
        sun = s->AddComponent<eng::Light>();
        eng::GameObject* g = world.CreateObject("Ground");
        g->AddComponent<eng::MeshRenderer>()->shape = eng::PrimitiveShape::Plane;
        g->GetComponent<eng::MeshRenderer>()->color = {0.6f, 0.6f, 0.6f, 1};
        eng::GameObject* b = world.CreateObject("Box");
        b->transform.SetPosition({0, 0.5f, 0});
        box = b->AddComponent<eng::MeshRenderer>();
        box->color = {1, 0, 0, 1};
    }
    Vec3 At(Vec3 p) { return camera->WorldToScreenPoint(p, {kSize, kSize}); }
};

int Brightness(const std::vector<unsigned char>& p) { return p[0] + p[1] + p[2]; }

class Look : public testing::Test {
protected:
    void SetUp() override {
        if (!gl_test::CanDraw()) GTEST_SKIP() << test_display::kSkip;
        std::string error;
        ASSERT_TRUE(screen.Open(error)) << error;
    }
    gl_test::Offscreen screen{kSize};
};

TEST_F(Look, TheBoxShadesTheGroundOnTheFarSideFromTheSun) {
    struct Case {
        const char* name;
        int mapSize;
        bool lightShadows, boxCasts;
        bool shaded;
        float fade = 1;
    };
    const Case cases[] = {
        {"shadows", 2048, true, true, true},
        {"a smaller map", 1024, true, true, true},
        {"a light without shadows", 2048, false, true, false},
        {"a box that casts none", 2048, true, false, false},
        {"a renderer without a map", 0, true, true, false},
        {"a box faded out of the character's way", 2048, true, true, true, 0.3f},
    };
    // Seen from the sun, this ground point is behind the box's top; the other is open.
    const Vec3 behind{0.9f, 0, 0.55f}, open{-1.5f, 0, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stackstead::SceneRenderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.Init(error, c.mapSize)) << error;
        Yard yard;
        yard.sun->shadows = c.lightShadows;
        yard.box->castShadows = c.boxCasts;
        yard.box->fade = c.fade;
        renderer.Render(yard.world, kSize, kSize);
        int shade = Brightness(screen.Pixel(yard.At(behind))), lit = Brightness(screen.Pixel(yard.At(open)));
        if (c.shaded)
            EXPECT_LT(shade, lit - 90) << shade << " vs " << lit;
        else
            EXPECT_NEAR(shade, lit, 12);
        // One draw a shape in view; the box again into the map, the ground never.
        EXPECT_EQ(renderer.drawCalls(), 2);
        EXPECT_EQ(renderer.triangles(), 12 + 2);
        bool casting = c.mapSize > 0 && c.lightShadows && c.boxCasts;
        EXPECT_EQ(renderer.shadowDrawCalls(), casting ? 1 : 0);
        EXPECT_EQ(renderer.shadowTriangles(), casting ? 12 : 0);
        // The box's own sunlit top is not shaded by itself; faded, the ground shows
        // through it.
        auto top = screen.Pixel(yard.At({-0.2f, 1, -0.2f}));
        if (c.fade == 1)
            EXPECT_GT(top[0], 200) << int(top[0]);
        else
            EXPECT_GT(top[1], 40) << int(top[1]);
    }
}

TEST_F(Look, FogHazesWhatIsFarTowardsTheBackground) {
    stackstead::SceneRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error)) << error;
    struct Case {
        const char* name;
        bool settings;
        float distance;
        bool hazed;
    };
    const Case cases[] = {
        {"near, default settings", false, 8, false},
        {"near, thick fog far off", true, 8, false},
        {"past the fog's end", true, 120, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Yard yard;
        yard.world.Destroy(yard.world.Find("Ground"));
        if (c.settings) {
            auto* s = yard.world.CreateObject("Look")->AddComponent<eng::RenderSettings>();
            s->fogStart = 20;
            s->fogEnd = 60;
            s->fogDensity = 1;
        }
        yard.world.Step(0);  // the ground goes at the frame's end
        yard.camera->transform().SetPosition({0, 0.5f, -c.distance});
        yard.camera->transform().LookAlong({0, 0, 1});
        yard.box->transform().SetLocalScale({c.distance / 8, c.distance / 8, c.distance / 8});
        renderer.Render(yard.world, kSize, kSize);
        auto p = screen.Pixel({kSize / 2.0f, kSize / 2.0f, 0});
        if (c.hazed) {
            EXPECT_LT(p[0], 10);
            EXPECT_GT(p[2], 245);
        } else {
            EXPECT_GT(p[0], 100);
            EXPECT_LT(p[2], 40);
        }
    }
}

TEST_F(Look, TheFrameTargetSmoothsEdgesAndResolvesIntoTheBoundFramebuffer) {
    stackstead::SceneRenderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.Init(error, 0)) << error;
    // A box turned on the view axis: only its front face shows, in one flat colour.
    Yard yard;
    yard.world.Destroy(yard.world.Find("Ground"));
    yard.world.Step(0);
    yard.camera->transform().SetPosition({0, 0.5f, -3});
    yard.camera->transform().LookAlong({0, 0, 1});
    yard.box->transform().SetEulerAngles({0, 0, 30});
    auto between = [&] {
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        int blends = 0;
        for (size_t i = 0; i < px.size(); i += 4)
            blends += px[i + 2] > 10 && px[i + 2] < 245;  // neither background nor face
        return blends;
    };
    for (int samples : {1, 4}) {
        SCOPED_TRACE(samples);
        stackstead::FrameTarget target;
        target.samplesWanted = samples;
        target.Begin(kSize, kSize);
        renderer.Render(yard.world, kSize, kSize);
        target.End();
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), screen.fbo);
        EXPECT_EQ(target.samples(), samples);
        if (samples > 1)
            EXPECT_GT(between(), 40);  // the edges' pixels mix the two
        else
            EXPECT_EQ(between(), 0);
    }
}

TEST(PrimitiveFacets, EveryTriangleIsFlatAndFacesTheWayItWinds) {
    for (eng::PrimitiveShape shape :
         {eng::PrimitiveShape::Box, eng::PrimitiveShape::Sphere, eng::PrimitiveShape::Cylinder,
          eng::PrimitiveShape::Cone, eng::PrimitiveShape::Capsule, eng::PrimitiveShape::Plane}) {
        SCOPED_TRACE(eng::PrimitiveShapeName(shape));
        stackstead::PrimitiveMesh m = stackstead::BuildPrimitiveMesh(shape);
        // Few enough facets to read as low-poly, and to keep a village within budget.
        EXPECT_LE(m.triangleCount(), 160);
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                       &c = m.vertices[m.indices[i + 2]];
            Vec3 face = Vec3::Cross(b.position - a.position, c.position - a.position).Normalized();
            for (const auto* v : {&a, &b, &c}) {
                EXPECT_LT((v->normal - face).Length(), 1e-3f);
                EXPECT_FLOAT_EQ(v->shade, a.shade);
                EXPECT_GT(v->shade, 0.9f);
                EXPECT_LE(v->shade, 1.0f);
            }
        }
    }
}

}  // namespace
