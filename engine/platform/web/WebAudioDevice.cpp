#include "engine/platform/web/WebAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"

namespace engine {
namespace {

constexpr ALenum kStereoFloat32 = 0x10011;  // AL_FORMAT_STEREO_FLOAT32 (AL_EXT_float32)
constexpr int kBufferFrames = 1024;
// About 100 ms ahead at 48 kHz: enough to ride over a slow frame, short enough for a slice to
// sound with the cut.
constexpr int kQueued = 5;

// Whether the audio context plays (browsers keep it suspended until the user touches the page).
EM_JS(int, slingslice_audio_running, (), {
    return (typeof AL != 'undefined' && AL.currentCtx && AL.currentCtx.audioCtx &&
            AL.currentCtx.audioCtx.state == 'running')
               ? 1
               : 0;
});

// Browsers start a page's audio only from a user gesture, and on phones a touch's start is not
// one (its end is). Until the context runs, every touch end, click or key resumes it.
EM_JS(void, slingslice_audio_unlock, (), {
    var events = [ 'touchend', 'mouseup', 'click', 'keydown' ];
    function unlock() {
        var ctx = (typeof AL != 'undefined' && AL.currentCtx) ? AL.currentCtx.audioCtx : null;
        if (!ctx) return;
        if (ctx.state != 'running') ctx.resume();
        if (ctx.state == 'running')
            events.forEach(function(e) { document.removeEventListener(e, unlock, true); });
    }
    events.forEach(function(e) { document.addEventListener(e, unlock, true); });
});

}  // namespace

struct WebAudioDevice::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::vector<ALuint> free;  // buffers not in the queue
    std::vector<ALuint> all;
    std::vector<float> mix;
    double lastTime = -1;  // frame clock of the last silent advance (-1: playing, not silent)
    bool started = false;

    ~Impl() {
        if (source) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        if (!all.empty()) alDeleteBuffers(static_cast<ALsizei>(all.size()), all.data());
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

WebAudioDevice::WebAudioDevice() : m(std::make_unique<Impl>()) {}
WebAudioDevice::~WebAudioDevice() = default;

std::unique_ptr<WebAudioDevice> WebAudioDevice::Create() {
    std::unique_ptr<WebAudioDevice> d(new WebAudioDevice());
    d->m_mixer.SetFormat(48000, 2);    // until Start asks the browser for its rate
    d->m_mixer.SetDecodeOnPlay(true);  // a clip decodes as it starts, not in the middle of a mix
    d->m_name = "Web Audio (OpenAL), not started";
    return d;
}

bool WebAudioDevice::Start(std::string* error) {
    Impl& m = *this->m;
    if (m.started) return true;
    m.device = alcOpenDevice(nullptr);
    if (!m.device) {
        if (error) *error = "the browser offers no Web Audio";
        return false;
    }
    m.context = alcCreateContext(m.device, nullptr);
    if (!m.context || !alcMakeContextCurrent(m.context)) {
        if (error) *error = "cannot create an OpenAL context";
        return false;
    }
    if (!alIsExtensionPresent("AL_EXT_float32")) {
        if (error) *error = "OpenAL lacks float samples (AL_EXT_float32)";
        return false;
    }
    ALCint rate = 0;
    alcGetIntegerv(m.device, ALC_FREQUENCY, 1, &rate);
    if (rate < 8000 || rate > 192000) rate = 48000;
    // Voices keep their place in their clips: a new output rate only changes how they are mixed.
    m_mixer.SetFormat(rate, 2);
    alGenSources(1, &m.source);
    m.all.resize(kQueued);
    alGenBuffers(kQueued, m.all.data());
    if (alGetError() != AL_NO_ERROR || !m.source) {
        if (error) *error = "cannot create an OpenAL source and its buffers";
        return false;
    }
    m.free = m.all;
    m.mix.resize(static_cast<size_t>(kBufferFrames) * 2);
    slingslice_audio_unlock();
    m_name = "Web Audio (OpenAL) " + std::to_string(rate) + " Hz";
    m.started = true;
    return true;
}

void WebAudioDevice::Pump() {
    Impl& a = *m;
    if (!a.started || !slingslice_audio_running()) {
        // Nothing is heard yet: move the voices on with the frame clock, as the silent device.
        const double now = Time::UnscaledTime();
        if (a.lastTime >= 0 && now > a.lastTime) m_mixer.Advance(now - a.lastTime);
        a.lastTime = now;
        return;
    }
    a.lastTime = -1;
    ALint processed = 0;
    alGetSourcei(a.source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(a.source, 1, &b);
        if (b) a.free.push_back(b);
    }
    if (a.free.empty()) return;
    while (!a.free.empty()) {
        const ALuint b = a.free.back();
        a.free.pop_back();
        std::fill(a.mix.begin(), a.mix.end(), 0.0f);
        m_mixer.Mix(a.mix.data(), kBufferFrames);
        for (float& s : a.mix)
            s = std::clamp(s, -1.0f, 1.0f);
        alBufferData(b, kStereoFloat32, a.mix.data(), static_cast<ALsizei>(a.mix.size() * sizeof(float)),
                     m_mixer.SampleRate());
        alSourceQueueBuffers(a.source, 1, &b);
    }
    // A queue that ran dry (a hidden page gets no frames) stops the source; start it again.
    ALint state = 0;
    alGetSourcei(a.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(a.source);
}

}  // namespace engine
