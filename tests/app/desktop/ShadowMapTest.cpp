// The shadow map's fit to the camera's view: it covers the view's near slice, and
// as the camera follows the character it moves in whole texels and keeps its size,
// so that shadow edges do not crawl.

#include <gtest/gtest.h>

#include <cmath>

#include "app/desktop/SceneRenderer.h"
#include "app/desktop/ShadowMap.h"

namespace {

using eng::Vec3;
using stackstead::ShadowFit;
using stackstead::ShadowMap;
using stackstead::ViewSlice;

constexpr int kSize = 2048;
const Vec3 kSun = Vec3{0.4f, -1, 0.6f}.Normalized();

// The village camera: high behind the character, looking down at it.
ViewSlice Follow(Vec3 target, float yawDegrees = 0) {
    ViewSlice v;
    v.rotation = eng::Quat::Euler(50, yawDegrees, 0);
    v.position = target - v.rotation * Vec3{0, 0, 1} * 18;
    v.fieldOfView = 50;
    v.aspect = 540.0f / 960.0f;
    v.farDistance = 45;
    return v;
}

// A world point in the map's texels.
eng::Vec2 Texel(const ShadowFit& fit, Vec3 p) {
    Vec3 c = fit.viewProjection.MultiplyPoint(p);
    return {(c.x * 0.5f + 0.5f) * kSize, (c.y * 0.5f + 0.5f) * kSize};
}

TEST(ShadowMapFit, FollowingTheCharacterMovesTheMapInWholeTexels) {
    const Vec3 mark{3.3f, 0, 7.1f};  // a fixed point on the ground
    ShadowFit first = ShadowMap::Fit(Follow({0, 0, 0}), kSun, kSize);
    eng::Vec2 at = Texel(first, mark);
    for (float step : {0.001f, 0.013f, 0.37f, 2.9f}) {
        SCOPED_TRACE(step);
        ShadowFit moved = ShadowMap::Fit(Follow({step, 0, step * 0.7f}), kSun, kSize);
        EXPECT_FLOAT_EQ(moved.radius, first.radius);
        eng::Vec2 d = Texel(moved, mark) - at;
        EXPECT_NEAR(d.x, std::round(d.x), 0.02f) << d.x;
        EXPECT_NEAR(d.y, std::round(d.y), 0.02f) << d.y;
    }
}

TEST(ShadowMapFit, CoversTheNearSliceOfTheViewWhateverWayTheCameraTurns) {
    for (float yaw : {0.0f, 33.0f, 90.0f, 181.0f}) {
        SCOPED_TRACE(yaw);
        ViewSlice view = Follow({10, 0, -4}, yaw);
        ShadowFit fit = ShadowMap::Fit(view, kSun, kSize);
        EXPECT_FLOAT_EQ(fit.radius, ShadowMap::Fit(Follow({10, 0, -4}), kSun, kSize).radius);
        EXPECT_NEAR(fit.texelWorld, 2 * fit.radius / kSize, 1e-6f);
        float tanY = std::tan(view.fieldOfView * eng::kDeg2Rad / 2), tanX = tanY * view.aspect;
        for (float d : {view.nearDistance, view.farDistance})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    Vec3 corner = view.position + view.rotation * Vec3{sx * tanX * d, sy * tanY * d, d};
                    Vec3 c = fit.viewProjection.MultiplyPoint(corner);
                    EXPECT_LE(std::fabs(c.x), 1.0f);
                    EXPECT_LE(std::fabs(c.y), 1.0f);
                    EXPECT_LE(std::fabs(c.z), 1.0f);  // neither before the near plane nor past the far
                }
    }
}

TEST(ShadowMapFit, ASunStraightOverheadStillGivesAMap) {
    ShadowFit fit = ShadowMap::Fit(Follow({0, 0, 0}), {0, -1, 0}, kSize);
    Vec3 c = fit.viewProjection.MultiplyPoint({0, 0, 0});
    EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z));
    EXPECT_LE(std::fabs(c.x), 1.0f);
}

TEST(ShadowMapSize, AboutTwoTexelsAPixelOfTheLongerSideWithinTheCap) {
    struct Case {
        int width, height, most, size;
    };
    const Case cases[] = {
        {128, 128, 2048, 1024},  // never coarser than 1024
        {270, 480, 2048, 1024},   {540, 960, 2048, 2048},   {960, 540, 2048, 2048},
        {1080, 1920, 2048, 2048}, {4000, 4000, 8192, 2048},  // a phone's budget caps it
        {540, 960, 1024, 1024},   {540, 960, 0, 0},          // no shadows asked for
    };
    for (const Case& c : cases)
        EXPECT_EQ(stackstead::SceneRenderer::ShadowMapSizeFor(c.width, c.height, c.most), c.size)
            << c.width << "x" << c.height << " within " << c.most;
}

}  // namespace
