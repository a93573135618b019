#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

// Counts every allocation of this test program, so that a test can show that a
// stretch of code makes none.
namespace {
std::atomic<long> allocations{0};
}

// The replacements pair malloc with free; GCC, seeing them inlined next to its
// own idea of new and delete, would warn of a mismatch that is not there.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

using namespace eng;

namespace {

TEST(AllocationTest, MakingTweensOnceWarmAllocatesNothing) {
    World world;
    Transform& t = world.CreateObject("T")->transform;
    std::vector<float> values(500, 0.0f);
    auto round = [&] {
        for (size_t i = 0; i < values.size(); ++i) {
            float* v = &values[i];
            Tween::To(
                world, nullptr, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.25f)
                .SetEase(Ease::InOutSine)
                .SetDelay(0.01f);
        }
        Tween::Move(t, {1, 2, 3}, 0.25f);
        Tween::ShakeScale(t, 0.25f, {0.3f, 0.3f, 0.3f});
        world.Step(0.25f);
        world.Step(0.25f);  // all ended; their slots are free again
    };
    round();
    round();
    const long before = allocations.load();
    round();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(TweenSystem::Of(world).liveCount(), 0u);
}

}  // namespace
