/*
 * Plays the feedback clips and keeps the sound switch. The switch works through the source's
 * volume alone, so PlayOnce need not look at audioOn. A toggle updates the source and icons, then
 * stores the choice for Awake to restore.
 */
#include "game/flow/AudioManager.h"

#include "engine/audio/AudioClipAsset.h"
#include "game/core/Services.h"

namespace game {

namespace {
void ShowIcon(const eng::Ref<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

void AudioManager::Awake() {
    Singleton::Awake();
    // A copy that is not the registered instance leaves the preference, icons and volume alone.
    if (!IsRegistered()) return;
    // With nothing stored, audioOn, the volume and the icons stay as the scene set them.
    if (std::optional<bool> stored = GetServices().preferences.Get(PlayerPreferences::kSound)) {
        audioOn = *stored;
        ShowSwitch();
    }
}

void AudioManager::ToggleAudioOnOff() {
    audioOn = !audioOn;
    ShowSwitch();
    GetServices().preferences.Set(PlayerPreferences::kSound, audioOn);
}

void AudioManager::ShowSwitch() {
    if (eng::AudioSource* source = audioSource.get()) source->volume = audioOn ? 1.0f : 0.0f;
    ShowIcon(soundOnMain, audioOn);
    ShowIcon(soundOnPause, audioOn);
    ShowIcon(soundOffMain, !audioOn);
    ShowIcon(soundOffPause, !audioOn);
}

void AudioManager::PlayOnce(const std::shared_ptr<eng::AudioClip>& clip) {
    if (!clip) return;  // an unset clip plays nothing, quietly
    if (eng::AudioSource* source = audioSource.get()) source->PlayOneShot(clip);
}

void AudioManager::Describe(eng::ClassBuilder<AudioManager>& c) {
    ENG_FIELDS(c, audioSource, winSound, loseSound, positiveFeedback, negativeFeedback, audioOn, soundOffMain,
               soundOnMain, soundOffPause, soundOnPause);
    ENG_METHODS(c, ToggleAudioOnOff, PlayWinSound, PlayLoseSound, PlayFeedbackSound);
}

}  // namespace game
