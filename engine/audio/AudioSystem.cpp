/*
 * Keeps the list of sounding voices for a world and carries the calls of its audio sources to the
 * backend. A source's Play or PlayOneShot goes through Start, which adds a voice and tells the
 * backend; Stop removes it and tells the backend again. Advance runs once a frame to end finished
 * voices and pass on volume changes. voices_ and owners_ share their indices, so they must grow
 * and shrink together.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

int RecordingAudioBackend::Count(Entry::Kind kind) const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.kind == kind; }));
}

AudioSystem::AudioSystem() : backend_(std::make_shared<SilentAudioBackend>()) {}

AudioSystem& AudioSystem::Of(World& world) { return world.EnsureSubsystem<AudioSystem>(); }

void AudioSystem::SetBackend(std::shared_ptr<AudioBackend> backend) {
    // A backend may come in mid-play (a browser's sound starts at the player's
    // first gesture). The old one falls quiet; the new one goes on with the loops,
    // which would otherwise stay silent for good, but plays no sound of a moment
    // already past.
    for (const Voice& v : voices_)
        backend_->VoiceStopped(v);
    // A null backend becomes the silent one, so backend_ can be called without a check.
    backend_ = backend ? std::move(backend) : std::make_shared<SilentAudioBackend>();
    // The other voices stay in voices_ until they run out, so the new backend can get a stop or
    // volume change for a voice it never heard start.
    for (const Voice& v : voices_)
        if (v.loop) backend_->VoiceStarted(v);
}

float AudioSystem::VolumeOf(const Owned& o) const { return o.source->effectiveVolume() * o.volumeScale; }

int AudioSystem::Start(AudioSource& source, std::shared_ptr<const AudioClip> clip, float volumeScale, bool loop,
                       bool oneShot) {
    Voice v;
    v.id = nextId_++;
    v.clip = std::move(clip);
    v.loop = loop;
    v.oneShot = oneShot;
    v.pitch = source.pitch;
    // A negative scale counts as 0, but one above 1 is not capped: volume 0.8 at scale 2 gives
    // 1.6.
    Owned o{&source, std::max(volumeScale, 0.0f)};
    v.volume = VolumeOf(o);
    voices_.push_back(v);
    owners_.push_back(o);
    backend_->VoiceStarted(voices_.back());
    // Nobody takes them in a plain game run: the newest are kept.
    constexpr size_t kKept = 256;
    // At 256 entries the oldest 128 go at once, so the shift is not paid on each start.
    if (started_.size() >= kKept) started_.erase(started_.begin(), started_.begin() + kKept / 2);
    started_.push_back({v.clip ? v.clip->name : std::string(), v.volume});
    return v.id;
}

std::vector<AudioSystem::Started> AudioSystem::TakeStarted() {
    std::vector<Started> out;
    out.swap(started_);
    return out;
}

void AudioSystem::Stop(int voiceId) {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].id == voiceId) {
            // Copied because the backend hears of the stop after the voice has left the list. An
            // unknown id does nothing.
            Voice v = voices_[i];
            voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
            owners_.erase(owners_.begin() + static_cast<std::ptrdiff_t>(i));
            backend_->VoiceStopped(v);
            return;
        }
}

void AudioSystem::StopAll(const AudioSource& source) {
    // Ids are gathered first, since Stop erases from the arrays this loop walks.
    std::vector<int> ids;
    for (size_t i = 0; i < voices_.size(); ++i)
        if (owners_[i].source == &source) ids.push_back(voices_[i].id);
    for (int id : ids)
        Stop(id);
}

bool AudioSystem::IsPlaying(int voiceId) const {
    // Ids begin at 1, so 0 can mean no voice.
    return voiceId != 0 && std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voiceId; });
}

int AudioSystem::VoiceCount(const AudioSource& source) const {
    return static_cast<int>(
        std::count_if(owners_.begin(), owners_.end(), [&](const Owned& o) { return o.source == &source; }));
}

void AudioSystem::Advance(float realSeconds) {
    std::vector<int> over;
    for (size_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        // Pitch sets the pace: a 2 second clip at pitch 2 ends after 1 second. The pitch is the
        // one the source had at Start.
        v.elapsed += realSeconds * std::max(v.pitch, 0.0f);
        float length = v.clip ? v.clip->length : 0;
        // A voice without a clip has length 0 and ends here at the first call, unless it loops.
        if (!v.loop && v.elapsed >= length) {
            over.push_back(v.id);
            continue;
        }
        float volume = VolumeOf(owners_[i]);
        // Muting lands here as volume 0; the voice plays on and can be heard again later.
        if (volume != v.volume) {
            v.volume = volume;
            backend_->VoiceVolumeChanged(v);
        }
    }
    for (int id : over)
        Stop(id);
}

void AudioSystem::AfterRoutines(World& world) { Advance(world.time.unscaledDeltaTime); }

void AudioSystem::OnComponentDestroyed(Component& component) {
    // owners_ holds plain pointers that VolumeOf reads each frame, so a source's voices must go
    // before it does.
    if (auto* s = component.As<AudioSource>()) StopAll(*s);
}

void AudioSource::Play() {
    AudioSystem& audio = AudioSystem::Of(world());
    // The voice may have ended already; ids are counted upwards, so a stale one does not hit a
    // newer voice.
    if (mainVoice_) audio.Stop(mainVoice_);
    mainVoice_ = 0;
    // With the clip taken away, Play just ends the previous voice.
    if (!clip) return;
    mainVoice_ = audio.Start(*this, clip, 1, loop, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource " + gameObject().path() + ": PlayOneShot without a clip");
        return;
    }
    // The id is not kept, so a later Play leaves this voice alone, while Stop ends it through
    // StopAll.
    AudioSystem::Of(world()).Start(*this, std::move(oneShot), volumeScale, false, true);
}

void AudioSource::Stop() {
    AudioSystem::Of(world()).StopAll(*this);
    mainVoice_ = 0;
}

bool AudioSource::isPlaying() const { return AudioSystem::Of(world()).VoiceCount(*this) > 0; }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace eng
