// The simulation's own trigonometry: within one unit in the last place of the
// true value (long double) over the ranges the game uses, and the C library's
// answers for the edge values. The C libraries themselves disagree in the last
// bit: for the half angle of a 93 degree scene rotation, glibc and musl differ.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/PortableMath.h"

namespace {

// Distance in representable floats.
long long Ulps(float a, float b) {
    auto key = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, sizeof i);
        return i < 0 ? static_cast<long long>(INT32_MIN) - i : static_cast<long long>(i);
    };
    return std::llabs(key(a) - key(b));
}

struct Function {
    std::string name;
    std::function<float(float)> ours;
    std::function<long double(long double)> truth;
    float low, high;
};

TEST(PortableMath, WithinOneUlpOverTheGamesRanges) {
    const std::vector<Function> functions = {
        {"Sin", eng::Sin, [](long double x) { return sinl(x); }, -100, 100},
        {"Cos", eng::Cos, [](long double x) { return cosl(x); }, -100, 100},
        {"Tan", eng::Tan, [](long double x) { return tanl(x); }, -1.5f, 1.5f},
        {"Asin", eng::Asin, [](long double x) { return asinl(x); }, -1, 1},
        {"Acos", eng::Acos, [](long double x) { return acosl(x); }, -1, 1},
        {"Atan2(x, 0.7)", [](float x) { return eng::Atan2(x, 0.7f); }, [](long double x) { return atan2l(x, 0.7L); },
         -50, 50},
        {"Atan2(-1, x)", [](float x) { return eng::Atan2(-1, x); }, [](long double x) { return atan2l(-1, x); }, -50,
         50},
        {"Exp2", eng::Exp2, [](long double x) { return exp2l(x); }, -30, 30},
        {"Log2", eng::Log2, [](long double x) { return log2l(x); }, 1e-6f, 1e6f},
    };
    for (const Function& f : functions) {
        long long worst = 0;
        float worstAt = 0;
        constexpr int kSteps = 20000;
        for (int i = 0; i <= kSteps; ++i) {
            const float x = f.low + (f.high - f.low) * static_cast<float>(i) / kSteps;
            const long long u = Ulps(f.ours(x), static_cast<float>(f.truth(x)));
            if (u > worst) worst = u, worstAt = x;
        }
        EXPECT_LE(worst, 1) << f.name << " at " << worstAt;
    }
}

TEST(PortableMath, EdgeValuesAsTheCLibraryGivesThem) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(eng::Sin(inf)));
    EXPECT_TRUE(std::isnan(eng::Cos(nan)));
    EXPECT_TRUE(std::isnan(eng::Asin(1.5f)));
    EXPECT_TRUE(std::isnan(eng::Acos(-1.0001f)));
    EXPECT_TRUE(std::isnan(eng::Atan2(nan, 1)));
    EXPECT_TRUE(std::isnan(eng::Log2(-1)));
    struct Case {
        float ours, libc;
        const char* what;
    };
    const std::vector<Case> cases = {
        {eng::Sin(-0.0f), -0.0f, "Sin(-0)"},
        {eng::Cos(0.0f), 1.0f, "Cos(+0)"},
        {eng::Cos(-0.0f), 1.0f, "Cos(-0)"},
        {eng::Atan2(0.0f, -1), std::atan2(0.0f, -1.0f), "Atan2(+0, -1)"},
        {eng::Atan2(-0.0f, -1), std::atan2(-0.0f, -1.0f), "Atan2(-0, -1)"},
        {eng::Atan2(-0.0f, 0.0f), std::atan2(-0.0f, 0.0f), "Atan2(-0, +0)"},
        {eng::Atan2(1, 0), std::atan2(1.0f, 0.0f), "Atan2(1, 0)"},
        {eng::Atan2(inf, -inf), std::atan2(inf, -inf), "Atan2(inf, -inf)"},
        {eng::Acos(1), 0.0f, "Acos(1)"},
        {eng::Exp2(0), 1.0f, "Exp2(0)"},
        {eng::Exp2(10), 1024.0f, "Exp2(10)"},
        {eng::Exp2(200), inf, "Exp2(200)"},
        {eng::Exp2(-200), 0.0f, "Exp2(-200)"},
        {eng::Log2(0), -inf, "Log2(0)"},
        {eng::Log2(8), 3.0f, "Log2(8)"},
        {eng::Log2(inf), inf, "Log2(inf)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ours, c.libc) << c.what;
        EXPECT_EQ(std::signbit(c.ours), std::signbit(c.libc)) << c.what;
    }
}

// A scene or model may rotate by any float: past the angles that mean something
// the answers are still a sine and a cosine (finite, on the unit circle), never a
// 64-bit overflow while reducing, and a rotation of the largest floats in degrees
// is still a unit quaternion.
TEST(PortableMath, HugeAnglesStayOnTheUnitCircle) {
    const float top = std::numeric_limits<float>::max();
    for (float x : {16777216.0f, 1e10f, 8e20f * eng::kDeg2Rad, 3e38f, top, -top, -5.2e30f}) {
        const float s = eng::Sin(x), c = eng::Cos(x);
        ASSERT_TRUE(std::isfinite(s) && std::isfinite(c)) << x;
        EXPECT_LE(std::fabs(s), 1.0f) << x;
        EXPECT_NEAR(s * s + c * c, 1.0f, 1e-5f) << x;
    }
    const eng::Quat q = eng::Quat::Euler(3e38f, -3e38f, top);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
}

// The rotation that set desktop and browser apart: 93 degrees about y from a
// scene file. Its quaternion is the correctly rounded sine and cosine of 46.5
// degrees, whatever the C library.
TEST(PortableMath, SceneRotationIsTheCorrectlyRoundedOne) {
    const eng::Quat q = eng::Quat::Euler(0, 93, 0);
    const float half = 93.0f * eng::kDeg2Rad * 0.5f;  // as Quat::AngleAxis rounds it
    EXPECT_EQ(q.y, static_cast<float>(sinl(half)));
    EXPECT_EQ(q.w, static_cast<float>(cosl(half)));
}

}  // namespace
