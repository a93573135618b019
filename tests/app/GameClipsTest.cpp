// The game's sounds, made at start-up for every front end: each is a short
// audible tone, and every clip the village names has samples once the game has
// started without a window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/common/GameApp.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Log.h"
#include "game/core/TestSupport.h"
#include "game/flow/GameClips.h"

namespace {

TEST(GameClips, EveryGameSoundIsAShortAudibleToneWithinRange) {
    eng::AudioClipLibrary library;
    game::SynthesiseGameClips(library, 22050);
    for (const char* name : {"Win", "Lose", "Positive", "Negative"}) {
        SCOPED_TRACE(name);
        auto clip = library.Get(name);
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_EQ(clip->frequency, 22050);
        EXPECT_NEAR(clip->length, static_cast<float>(clip->samples.size()) / 22050.0f, 1e-6f);
        EXPECT_GT(clip->length, 0.05f);
        EXPECT_LT(clip->length, 1.5f);
        float peak = 0;
        for (float s : clip->samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.1f);
        EXPECT_LE(peak, 1.0f);
        // No click at the end: the tone has died away.
        EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);
    }
}

TEST(GameClips, EveryClipTheVillageNamesHasSamplesWithoutAWindow) {
    testing_support::TempDir data;
    eng::ScopedLogCapture quiet;
    stackstead::GameApp app;
    stackstead::GameOptions options;
    options.assets = STACKSTEAD_SOURCE_DIR "/assets";
    options.dataDir = data.path();
    std::string error;
    ASSERT_TRUE(app.Start(options, error)) << error;
    const auto& clips = eng::AudioClipLibrary::Global().clips();
    for (const char* name : {"Win", "Lose", "Positive", "Negative"})
        EXPECT_EQ(clips.count(name), 1u) << name;
    for (const auto& [name, clip] : clips) {
        EXPECT_FALSE(clip->samples.empty()) << name << " would play as silence";
        EXPECT_GT(clip->frequency, 0) << name;
    }
    app.Quit();
}

}  // namespace
