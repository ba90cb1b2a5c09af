#pragma once
// The browser's audio output: a Web Audio context at 48 kHz playing through an AudioWorklet
// (a script processor where the browser has none). The mixer renders on the page's main
// thread, in chunks the worklet asks for so that it always has a few ahead. Browsers start
// a context suspended until the player touches the page; the page resumes every context
// registered with it on the first touch, so sound starts then. Owned by AudioSystem
// through AudioOutput.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace Engine {

class WebAudioOutput : public AudioOutput {
public:
    /// Frames per chunk the worklet asks for (per buffer of the script processor).
    static constexpr int kBufferFrames = 1024;
    /// Frames the worklet keeps queued or asked for: what covers a late main-thread frame.
    static constexpr int kQueuedFrames = 3072;

    /// Opens the page's output; null with the reason in `failure` without Web Audio.
    static std::unique_ptr<WebAudioOutput> Open(Mixer& mixer, std::string& failure);
    ~WebAudioOutput() override;

    void SetPaused(bool paused) override;
    double latencySeconds() const override;
    std::string description() const override;

    /// Renders `frames` interleaved stereo frames for the page (its audio callback).
    float* Pull(int frames);

private:
    WebAudioOutput() = default;

    Mixer* mixer_ = nullptr;
    int handle_ = 0;
    int rate_ = 0;
    std::vector<float> buffer_;
};

}  // namespace Engine
