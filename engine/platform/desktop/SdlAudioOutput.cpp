#include "engine/platform/desktop/SdlAudioOutput.h"

#include <atomic>

#include <SDL.h>
#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/audio/AudioFormat.h"
#include "engine/audio/Mixer.h"

namespace Engine {

struct SdlAudioOutput::Counter {
    std::atomic<std::uint64_t> calls{0};
};

namespace {

/// Sends standard error to /dev/null while it lives. ALSA's library writes a screenful of
/// its own diagnostics there when a machine has no sound card, though a missing device is
/// no error for the game: the one log line that says so is enough. Only opening the
/// device is wrapped, at start-up, when nothing else writes to standard error.
class QuietStandardError {
public:
    QuietStandardError() {
#if defined(__unix__)
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
#endif
    }
    ~QuietStandardError() {
#if defined(__unix__)
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
#endif
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::Open(Mixer& mixer, std::string& failure) {
    QuietStandardError quiet;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the app handles SIGINT and SIGTERM itself
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    out->mixer_ = &mixer;
    out->counter_ = std::make_unique<Counter>();
    SDL_AudioSpec want{};
    want.freq = AudioFormat::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioFormat::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = out.get();
    SDL_AudioSpec got{};
    // No changes allowed: SDL converts to whatever the hardware wants, so the mixer
    // always renders its own format.
    out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (out->device_ == 0) {
        failure = std::string("SDL audio: ") + SDL_GetError();
        out->mixer_ = nullptr;
        // The subsystem stays up (idle) rather than being quit here: quitting waits for
        // its device-watching thread to wake from a sleep of up to 100 ms, which on a
        // machine without sound was the longest single wait of a windowed start.
        return nullptr;
    }
    out->bufferFrames_ = got.samples;
    out->rate_ = got.freq;
    if (const char* driver = SDL_GetCurrentAudioDriver()) out->driver_ = driver;
    SDL_PauseAudioDevice(out->device_, 0);
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* out = static_cast<SdlAudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioFormat::kChannels);
    out->mixer_->Render(reinterpret_cast<float*>(stream), frames);
    out->counter_->calls.fetch_add(1, std::memory_order_relaxed);
}

void SdlAudioOutput::SetPaused(bool paused) {
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

double SdlAudioOutput::latencySeconds() const {
    // A Play call lands in the next callback at worst one buffer later, and that buffer
    // is heard after the one playing now: two buffers in all.
    return rate_ > 0 ? 2.0 * bufferFrames_ / rate_ : 0.0;
}

std::string SdlAudioOutput::description() const {
    return "SDL " + driver_ + ", " + std::to_string(rate_) + " Hz, " + std::to_string(bufferFrames_) + "-frame buffer";
}

std::uint64_t SdlAudioOutput::callbacks() const { return counter_->calls.load(std::memory_order_relaxed); }

std::unique_ptr<AudioOutput> AudioOutput::OpenDefault(Mixer& mixer, std::string& failure) {
    return SdlAudioOutput::Open(mixer, failure);
}

}  // namespace Engine
