#pragma once
// The desktop audio output: an SDL2 audio device at 48 kHz stereo float whose callback
// renders straight from the mixer, with a 512-frame buffer (about 11 ms) so a sound is
// heard within two buffers of its Play call. Owned by AudioSystem through AudioOutput.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/AudioOutput.h"

namespace Engine {

class SdlAudioOutput : public AudioOutput {
public:
    /// Frames per device buffer asked for.
    static constexpr int kBufferFrames = 512;

    /// Opens the default device (or the one SDL_AUDIODRIVER picks); null with the reason
    /// in `failure` when none opens.
    static std::unique_ptr<SdlAudioOutput> Open(Mixer& mixer, std::string& failure);
    ~SdlAudioOutput() override;

    void SetPaused(bool paused) override;
    double latencySeconds() const override;
    std::string description() const override;
    /// Frames per buffer the device actually granted.
    int bufferFrames() const { return bufferFrames_; }
    /// Callbacks served so far (any thread may read it).
    std::uint64_t callbacks() const;

private:
    SdlAudioOutput() = default;
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    Mixer* mixer_ = nullptr;
    std::uint32_t device_ = 0;
    int bufferFrames_ = 0;
    int rate_ = 0;
    std::string driver_;
    struct Counter;
    std::unique_ptr<Counter> counter_;
};

}  // namespace Engine
