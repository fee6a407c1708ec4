#include "engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace lw {

struct OpenALAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::unordered_map<const AudioClip*, ALuint> buffers;
    struct Voice {
        ALuint source;
        bool loop;
    };
    std::map<VoiceId, Voice> voices;  // ordered by id: the oldest first
    std::vector<ALuint> freeSources;
    size_t sourceCount = 0;
    VoiceId next = 1;
    bool paused = false;
    std::vector<ALuint> pausedSources;  // without the device pause: the sources it paused

    // Returns 0 on failure and caches only successes, so a later start of the same clip tries the
    // upload again.
    ALuint buffer(const AudioClip& clip) {
        auto it = buffers.find(&clip);
        if (it != buffers.end()) return it->second;
        ALuint b = 0;
        // OpenAL keeps an error until it is read; clearing it here makes the next check speak for
        // alGenBuffers alone.
        alGetError();
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        std::vector<int16_t> pcm = clip.toPcm16();
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip.sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers[&clip] = b;
        return b;
    }

    static bool sounding(ALuint s) {
        ALint state = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_INITIAL || state == AL_PAUSED;
    }

    void release(ALuint s) {
        alSourceStop(s);
        // Detaches the buffer, so an idle source does not keep it in use.
        alSourcei(s, AL_BUFFER, 0);
        freeSources.push_back(s);
    }

    // Tries a free source, then a new one, then takes one from a voice. Whichever way, the result
    // is stopped, has no buffer and belongs to no voice. If generating fails below the limit,
    // control falls through to taking one over as well.
    ALuint takeSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        if (sourceCount < kMaxVoices) {
            ALuint s = 0;
            alGetError();
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) {
                ++sourceCount;
                return s;
            }
        }
        // Full: finished voices go first, then the oldest one that does not loop.
        for (auto it = voices.begin(); it != voices.end(); ++it)
            if (!sounding(it->second.source)) {
                ALuint s = it->second.source;
                voices.erase(it);
                alSourcei(s, AL_BUFFER, 0);
                return s;
            }
        // The map runs from the lowest id up: with 3 looping, 4 and 5 not, voice 4 gives way. If
        // all of them loop, the result is 0 and the new sound is dropped.
        for (auto it = voices.begin(); it != voices.end(); ++it)
            if (!it->second.loop) {
                ALuint s = it->second.source;
                voices.erase(it);
                alSourceStop(s);
                alSourcei(s, AL_BUFFER, 0);
                return s;
            }
        return 0;
    }

    static void applyMix(ALuint s, const VoiceMix& m) {
        // Our axes have z forward; OpenAL looks down -z.
        alSource3f(s, AL_POSITION, m.offset.x, m.offset.y, -m.offset.z);
        // OpenAL rejects a negative gain and would keep the previous one, so it is raised to 0.
        alSourcef(s, AL_GAIN, m.gain < 0.f ? 0.f : m.gain);
    }
};

namespace {

// As the library looks for a device it tries its drivers in turn, and they write each failure
// to stderr: without a sound card that is a screen of the ALSA library's lines and the
// library's own, ahead of the game's one warning. While the device opens, the library's log
// is off (unless the player asked for it by setting ALSOFT_LOGLEVEL) and the ALSA library's
// error lines go nowhere; the game then says in one line what became of the sound.
// The ALSA library is reached by name at run time, as the sound library reaches it, so a
// system without it (a phone) needs nothing.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

class QuietDrivers {
public:
    QuietDrivers() {
        static std::once_flag once;
        std::call_once(once, [] { setenv("ALSOFT_LOGLEVEL", "0", 0); });
        alsa_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (alsa_) set_ = reinterpret_cast<AlsaSetErrorHandler>(dlsym(alsa_, "snd_lib_error_set_handler"));
        if (set_) set_(&quietAlsa);
    }
    ~QuietDrivers() {
        if (set_) set_(nullptr);  // the library's own handler again, for later trouble
        if (alsa_) dlclose(alsa_);
    }
    QuietDrivers(const QuietDrivers&) = delete;
    QuietDrivers& operator=(const QuietDrivers&) = delete;

private:
    void* alsa_ = nullptr;
    AlsaSetErrorHandler set_ = nullptr;
};

}  // namespace

OpenALAudioBackend::OpenALAudioBackend() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::open(std::string& why) {
    ALCdevice* device = nullptr;
    {
        QuietDrivers quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        why = "no sound device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the sound device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenALAudioBackend> b(new OpenALAudioBackend());
    b->impl_->device = device;
    b->impl_->context = context;
    // Distance and panning are the service's: the library only places voices around the
    // listener, who stays at the origin facing -z.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.f);
    alListener3f(AL_POSITION, 0.f, 0.f, 0.f);
    const ALfloat orientation[6] = {0.f, 0.f, -1.f, 0.f, 1.f, 0.f};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, 1.f);
    return b;
}

void OpenALAudioBackend::setMasterGain(float gain) {
    alListenerf(AL_GAIN, std::clamp(gain, 0.f, 1.f));
}

void OpenALAudioBackend::setPaused(bool paused) {
    if (paused == impl_->paused) return;
    impl_->paused = paused;
    // The device pause stops the mixer and the output stream itself (the phone's audio
    // session too); a library without it gets every sounding source paused and restarted.
    if (alcIsExtensionPresent(impl_->device, "ALC_SOFT_pause_device")) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(impl_->device, "alcDevicePauseSOFT"));
        auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(impl_->device, "alcDeviceResumeSOFT"));
        if (pause && resume) {
            (paused ? pause : resume)(impl_->device);
            return;
        }
    }
    if (paused) {
        for (auto& [id, v] : impl_->voices) {
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) continue;
            alSourcePause(v.source);
            impl_->pausedSources.push_back(v.source);
        }
    } else {
        // Only those still paused: a voice stopped meanwhile gave its source back.
        for (ALuint s : impl_->pausedSources) {
            ALint state = 0;
            alGetSourcei(s, AL_SOURCE_STATE, &state);
            if (state == AL_PAUSED) alSourcePlay(s);
        }
        impl_->pausedSources.clear();
    }
}

// Order matters: release moves the voices' sources to the free list, so one loop deletes them all;
// buffers follow, because OpenAL refuses to delete one still attached to a source; the context
// goes before its device.
OpenALAudioBackend::~OpenALAudioBackend() {
    if (!impl_->context) return;
    alcMakeContextCurrent(impl_->context);
    for (auto& [id, v] : impl_->voices) impl_->release(v.source);
    impl_->voices.clear();
    for (ALuint s : impl_->freeSources) alDeleteSources(1, &s);
    for (auto& [clip, b] : impl_->buffers) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl_->context);
    alcCloseDevice(impl_->device);
}

AudioBackend::VoiceId OpenALAudioBackend::start(const VoiceRequest& r) {
    if (!r.clip || r.clip->sampleCount() == 0) return 0;
    // The buffer comes before the source, so a failed upload does not cost another voice its
    // place.
    ALuint buf = impl_->buffer(*r.clip);
    if (!buf) return 0;
    ALuint s = impl_->takeSource();
    if (!s) return 0;
    // Set on every start, since a recycled source still carries its last voice's looping and mix.
    // The mix is applied before playing so that the first samples are not heard from the old
    // place.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.f);
    alSourcei(s, AL_LOOPING, r.loop ? AL_TRUE : AL_FALSE);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buf));
    Impl::applyMix(s, r.mix);
    alSourcePlay(s);
    VoiceId id = impl_->next++;
    impl_->voices[id] = {s, r.loop};
    return id;
}

void OpenALAudioBackend::stop(VoiceId voice) {
    auto it = impl_->voices.find(voice);
    if (it == impl_->voices.end()) return;
    impl_->release(it->second.source);
    impl_->voices.erase(it);
}

bool OpenALAudioBackend::playing(VoiceId voice) const {
    auto it = impl_->voices.find(voice);
    return it != impl_->voices.end() && Impl::sounding(it->second.source);
}

void OpenALAudioBackend::setMix(VoiceId voice, const VoiceMix& mix) {
    auto it = impl_->voices.find(voice);
    if (it != impl_->voices.end()) Impl::applyMix(it->second.source, mix);
}

void OpenALAudioBackend::endFrame() {
    for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
        if (!Impl::sounding(it->second.source)) {
            impl_->release(it->second.source);
            it = impl_->voices.erase(it);
        } else {
            ++it;
        }
    }
}

std::string OpenALAudioBackend::deviceName() const {
    const ALCchar* n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return n ? n : "";
}

size_t OpenALAudioBackend::voiceCount() const {
    size_t n = 0;
    // Finished voices stay in the map until endFrame, so its size alone would count too many.
    for (auto& [id, v] : impl_->voices) n += Impl::sounding(v.source) ? 1 : 0;
    return n;
}

}  // namespace lw
