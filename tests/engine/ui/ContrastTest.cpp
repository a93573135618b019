/*
 * The colour arithmetic behind readable text is checked against known values: contrast ratios, a
 * translucent colour laid over another, and the choice between a light and a dark edge for
 * letters.
 */
#include <gtest/gtest.h>

#include "engine/ui/Contrast.h"

using namespace eng;

namespace {

TEST(Contrast, RatiosOfKnownPairs) {
    struct Case {
        Color a, b;
        float ratio;
    };
    // Black and white give (1 + 0.05) / (0 + 0.05) = 21, the highest ratio; a colour against
    // itself gives 1, the lowest.
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0f},
        {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0f},  // either order
        {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1.0f},
        {{0.4663f, 0.4663f, 0.4663f, 1}, {1, 1, 1, 1}, 4.5f},  // the grey that just passes on white
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.02f);
}

TEST(Contrast, TranslucentColoursAreLaidOverWhatIsUnder) {
    // Half of black and half of white make 0.5, and over an opaque colour the result is opaque
    // again.
    Color half = Over({0, 0, 0, 0.5f}, {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 1.0f);
    EXPECT_EQ(Over({0.2f, 0.3f, 0.4f, 1}, {1, 0, 0, 1}), (Color{0.2f, 0.3f, 0.4f, 1}));
}

TEST(Contrast, LettersAreEdgedAwayFromTheirOwnShade) {
    EXPECT_FALSE(WantsLightOutline({1, 1, 1, 1}));
    EXPECT_FALSE(WantsLightOutline({1, 0.95f, 0.7f, 1}));  // the title's cream
    EXPECT_TRUE(WantsLightOutline({0.15f, 0.12f, 0.1f, 1}));
    EXPECT_TRUE(WantsLightOutline({0.4f, 0.26f, 0, 1}));  // the prices' dark gold
}

}  // namespace
