#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace eng;

namespace {
using Kind = RecordingAudioBackend::Entry::Kind;

struct AudioRig {
    World world;
    std::shared_ptr<RecordingAudioBackend> backend = std::make_shared<RecordingAudioBackend>();
    AudioSource* source;
    std::shared_ptr<AudioClip> win = std::make_shared<AudioClip>(AudioClip{"Win", 1.0f, 44100, {}});
    std::shared_ptr<AudioClip> lose = std::make_shared<AudioClip>(AudioClip{"Lose", 0.5f, 44100, {}});
    AudioRig() {
        // The recording backend goes in before any source exists, so no sound can miss it.
        AudioSystem::Of(world).SetBackend(backend);
        source = world.CreateObject("Audio")->AddComponent<AudioSource>();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.05f + 0.5f); ++i)
            world.Step(0.05f);
    }
};
}  // namespace

TEST(AudioSource, OneShotsOverlapAndEndOnTheirOwnInRealTime) {
    AudioRig rig;
    rig.world.time.timeScale = 0;  // sounds go on while the game is paused
    rig.source->PlayOneShot(rig.win);
    rig.Run(0.3f);
    rig.source->PlayOneShot(rig.lose, 0.5f);
    rig.source->PlayOneShot(rig.lose);
    EXPECT_EQ(AudioSystem::Of(rig.world).VoiceCount(*rig.source), 3);
    ASSERT_EQ(rig.backend->Count(Kind::Started), 3);
    EXPECT_FLOAT_EQ(rig.backend->entries[1].volume, 0.5f);
    EXPECT_TRUE(rig.backend->entries[1].oneShot);
    EXPECT_EQ(rig.backend->Count(Kind::Stopped), 0);  // nothing cut off
    rig.Run(0.55f);                                   // both "Lose" voices are over, "Win" still plays
    EXPECT_EQ(rig.backend->Count(Kind::Stopped), 2);
    EXPECT_TRUE(rig.source->isPlaying());
    rig.Run(0.2f);
    EXPECT_FALSE(rig.source->isPlaying());
    EXPECT_EQ(rig.backend->entries.back().clip, "Win");
}

TEST(AudioSource, PlayReplacesItsOwnSoundVolumeAndMuteReachTheVoicesAndDisableStops) {
    AudioRig rig;
    rig.source->clip = rig.win;
    rig.source->loop = true;
    rig.source->Play();
    rig.source->PlayOneShot(rig.lose);
    rig.source->Play();  // restarts the main sound; the one-shot goes on
    EXPECT_EQ(AudioSystem::Of(rig.world).VoiceCount(*rig.source), 2);
    EXPECT_EQ(rig.backend->Count(Kind::Stopped), 1);
    rig.source->volume = 0;  // the sound switch
    rig.Run(0.05f);
    // One change for each voice: the restarted main sound and the one-shot.
    EXPECT_EQ(rig.backend->Count(Kind::Volume), 2);
    // Volume goes back up in the same frame as mute goes on, so what is heard stays at 0.
    rig.source->volume = 1;
    rig.source->mute = true;
    rig.Run(0.05f);
    EXPECT_EQ(rig.backend->Count(Kind::Volume), 2);  // still silent: no change to report
    rig.Run(5);
    EXPECT_TRUE(rig.source->isPlaying());  // the loop never ends on its own
    rig.source->SetEnabled(false);
    EXPECT_FALSE(rig.source->isPlaying());

    ScopedLogCapture log;
    rig.source->PlayOneShot(nullptr);
    EXPECT_TRUE(log.sink.Contains("PlayOneShot without a clip"));
}

TEST(AudioSource, PlayOnAwakePlaysItsClipWhenEnabled) {
    AudioRig rig;
    GameObject* go = rig.world.CreateObject("Music");
    // Inactive while it is wired, so the clip is already there when activation enables the source.
    // Nothing sets play-on-awake here; the test relies on its default.
    go->SetActive(false);
    auto* music = go->AddComponent<AudioSource>();
    music->clip = rig.win;
    go->SetActive(true);
    EXPECT_TRUE(music->isPlaying());
    rig.world.Destroy(go);
    // Destroy only marks the object; the step carries it out and stops the voice.
    rig.world.Step(0.01f);
    EXPECT_EQ(rig.backend->Count(Kind::Stopped), 1);
}

// The browser's sound comes at the player's first gesture, after the game has
// started voices: the loop goes on in the new backend, the one-shot of a moment
// past is not played late, and the old backend falls quiet.
TEST(AudioSystem, ABackendThatComesInMidPlayHearsTheLoopsOnly) {
    AudioRig rig;
    rig.source->clip = rig.win;
    rig.source->loop = true;
    rig.source->Play();
    rig.source->PlayOneShot(rig.lose);
    rig.Run(0.1f);
    auto late = std::make_shared<RecordingAudioBackend>();
    AudioSystem::Of(rig.world).SetBackend(late);
    EXPECT_EQ(rig.backend->Count(Kind::Stopped), 2);
    ASSERT_EQ(late->entries.size(), 1u);
    EXPECT_EQ(late->entries[0].kind, Kind::Started);
    EXPECT_EQ(late->entries[0].clip, "Win");
    EXPECT_TRUE(late->entries[0].loop);
    rig.Run(0.5f);
    EXPECT_EQ(late->Count(Kind::Started), 1);  // the one-shot ended unheard
    EXPECT_TRUE(rig.source->isPlaying());
}
