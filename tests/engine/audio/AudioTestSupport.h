#pragma once
// Helpers of the audio tests: clips made on the spot, measures of rendered sound, and a
// sink that keeps what the game clock rendered.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSink.h"
#include "engine/audio/SoundClip.h"

namespace AudioTesting {

/// A clip of constant value (a DC step makes levels easy to predict).
inline std::shared_ptr<const Engine::SoundClip> Constant(float value, int frames, const char* name = "constant") {
    return std::make_shared<const Engine::SoundClip>(name, std::vector<float>(frames, value));
}

/// A sine of `hz` at `amplitude`.
inline std::shared_ptr<const Engine::SoundClip> Tone(float hz, float amplitude, int frames, const char* name = "tone") {
    std::vector<float> s(frames);
    for (int i = 0; i < frames; ++i) {
        s[i] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / Engine::AudioFormat::kSampleRate));
    }
    return std::make_shared<const Engine::SoundClip>(name, std::move(s));
}

inline float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::fabs(s[i]));
    return p;
}

inline float Rms(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (to <= from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

/// One channel (0 left, 1 right) of interleaved stereo.
template <class T>
std::vector<float> Channel(const std::vector<T>& stereo, int channel, float scale = 1.0f) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(stereo[2 * i + channel]) * scale;
    return out;
}

/// How bright a stretch of sound is: the energy of its first difference over its own
/// energy, which weighs each frequency by about its square (a sine of f gives about
/// (2 pi f / rate)^2), so a hiss scores far above a rumble.
inline float Brightness(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double energy = 0, diff = 0;
    for (size_t i = from + 1; i < to; ++i) {
        energy += double(s[i]) * s[i];
        const double d = s[i] - s[i - 1];
        diff += d * d;
    }
    return energy > 0 ? static_cast<float>(diff / energy) : 0.0f;
}

/// Keeps every sample the game clock renders.
class VectorSink : public Engine::AudioSink {
public:
    explicit VectorSink(std::vector<std::int16_t>& out) : out_(out) {}
    void Write(const std::int16_t* stereo, int frames) override {
        out_.insert(out_.end(), stereo, stereo + 2 * frames);
    }

private:
    std::vector<std::int16_t>& out_;
};

}  // namespace AudioTesting
