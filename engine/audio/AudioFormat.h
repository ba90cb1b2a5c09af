#pragma once
// The one sample format the whole audio path uses: 48 kHz, stereo at the output, float
// inside. Synthesis, the mixer, the device and the WAV capture all agree on it, so no
// stage converts rates.
namespace Engine {

struct AudioFormat {
    /// Frames per second everywhere in the audio path.
    static constexpr int kSampleRate = 48000;
    /// Output channels (left, right), interleaved.
    static constexpr int kChannels = 2;
};

}  // namespace Engine
