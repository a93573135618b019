#include "app/desktop/OpenAlBackend.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/core/Log.h"

namespace stackstead {

namespace {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// ALSA's error lines, which OpenAL's ALSA backend sets off when it looks for a
// card, go to our log at debug level instead of standard error.
void AlsaToDebugLog(const char* file, int line, const char* function, int, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    eng::Log::Debug(std::string("ALSA: ") + text + " (" + (file ? file : "?") + ":" + std::to_string(line) + " " +
                    (function ? function : "?") + ")");
}
#endif

// Without a sound card the libraries behind OpenAL write a line for every backend
// and card they try; the player needs only the one line the game writes. A
// setting the player made (ALSOFT_LOGLEVEL) stands.
void QuietenSoundLibraries() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // OpenAL loads ALSA by this name when it tries that backend, and finds this
    // copy, already loaded, with its handler set. Kept loaded for the run.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(AlsaToDebugLog);
    }
#endif
}
}  // namespace

OpenAlBackend::OpenAlBackend() {
    QuietenSoundLibraries();
    device_ = alcOpenDevice(nullptr);
    if (device_) context_ = alcCreateContext(device_, nullptr);
    if (context_ && alcMakeContextCurrent(context_)) return;
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    eng::Log::Info("No sound device: the game plays silent");
}

OpenAlBackend::~OpenAlBackend() {
    if (!context_) return;
    // Sources go before the buffers, since OpenAL refuses to delete a buffer that a source still
    // uses.
    for (auto& [id, source] : sources_) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    for (auto& [clip, buffer] : buffers_)
        alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

ALuint OpenAlBackend::BufferFor(const eng::AudioClip& clip) {
    // Keyed by the clip's address; samples changed after the first use are not picked up.
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    std::vector<int16_t> pcm(clip.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(clip.samples[i], -1.0f, 1.0f) * 32767.0f);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 clip.frequency);
    buffers_[&clip] = buffer;
    return buffer;
}

void OpenAlBackend::VoiceStarted(const eng::Voice& voice) {
    // A clip without samples has nothing to hear.
    if (!context_ || !voice.clip || voice.clip->samples.empty()) return;
    // An id started again replaces its old source, which would otherwise play on with nothing
    // pointing to it.
    VoiceStopped(voice);
    ALuint source = 0;
    alGenSources(1, &source);
    // No source to be had: the voice stays silent and its id unknown, which the other callbacks
    // accept.
    if (alGetError() != AL_NO_ERROR) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(*voice.clip)));
    alSourcef(source, AL_GAIN, voice.volume);
    alSourcef(source, AL_PITCH, voice.pitch > 0 ? voice.pitch : 1.0f);
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
    sources_[voice.id] = source;
}

void OpenAlBackend::VoiceStopped(const eng::Voice& voice) {
    auto it = sources_.find(voice.id);
    if (it == sources_.end()) return;
    alSourceStop(it->second);
    alDeleteSources(1, &it->second);
    sources_.erase(it);
}

void OpenAlBackend::VoiceVolumeChanged(const eng::Voice& voice) {
    auto it = sources_.find(voice.id);
    if (it != sources_.end()) alSourcef(it->second, AL_GAIN, voice.volume);
}

}  // namespace stackstead
