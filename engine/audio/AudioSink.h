#pragma once
// Where the mix goes when the game clock drives it instead of a device: a WAV file
// (--audio-out) or a test's buffer. Receives 16-bit interleaved stereo at 48 kHz, one
// frame's worth at a time. Owned by AudioSystem.
#include <cstdint>
#include <string>

namespace Engine {

class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Write(const std::int16_t* stereo, int frames) = 0;
    /// Why the samples stopped reaching their destination (a full disk), or empty while
    /// they do. The run goes on either way; its end reports this.
    virtual std::string failure() const { return {}; }
};

}  // namespace Engine
