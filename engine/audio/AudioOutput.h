#pragma once
// The platform seam of sound: something that plays the mixer's output on the machine's
// speakers, pulling samples from Mixer::Render on its own schedule (usually a device
// thread). The desktop one is SdlAudioOutput; a browser build brings its own
// implementation (and its own OpenDefault) without touching the mixer. Owned by
// AudioSystem; destroying it closes the device.
#include <memory>
#include <string>

namespace Engine {

class Mixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    /// Stops pulling while paused; the mixer keeps its voices.
    virtual void SetPaused(bool paused) = 0;
    /// Longest time from a Play call to its first sample leaving for the speakers.
    virtual double latencySeconds() const = 0;
    /// One line for the log ("SDL pulseaudio, 48000 Hz, 512-frame buffer").
    virtual std::string description() const = 0;

    /// Opens the platform's default output pulling from `mixer` (which must outlive it).
    /// Returns null when there is no device, with the reason in `failure`; never throws
    /// for lack of hardware.
    static std::unique_ptr<AudioOutput> OpenDefault(Mixer& mixer, std::string& failure);
};

}  // namespace Engine
