#pragma once
// The game's one-shot feedback sounds, played through one source whose volume is
// the sound switch. The switch is the player's preference: stored at each toggle
// and restored at the start, whatever the scene's default.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "game/core/Singleton.h"

namespace game {

class AudioManager : public Singleton<AudioManager> {
public:
    static void Describe(eng::ClassBuilder<AudioManager>& c);
    eng::Ref<eng::AudioSource> audioSource;
    std::shared_ptr<eng::AudioClip> winSound;
    std::shared_ptr<eng::AudioClip> loseSound;
    std::shared_ptr<eng::AudioClip> positiveFeedback;
    std::shared_ptr<eng::AudioClip> negativeFeedback;
    // Changed by ToggleAudioOnOff, which turns it into a volume of 1 or 0.
    bool audioOn = true;
    // One pair for each of two menus; in each pair the icon matching audioOn is shown and the
    // other hidden.
    eng::Ref<eng::GameObject> soundOffMain, soundOnMain, soundOffPause, soundOnPause;

    void ToggleAudioOnOff();
    void PlayWinSound() { PlayOnce(winSound); }
    void PlayLoseSound() { PlayOnce(loseSound); }
    void PlayFeedbackSound(bool isPositive) { PlayOnce(isPositive ? positiveFeedback : negativeFeedback); }

protected:
    void Awake() override;

private:
    // The source's volume and the four icons as audioOn says.
    void ShowSwitch();
    void PlayOnce(const std::shared_ptr<eng::AudioClip>& clip);
};

}  // namespace game
