#pragma once
// One synthesised sound: mono float samples at AudioFormat::kSampleRate, plus a coarse
// loudness outline the mixer uses to find the quietest voice. Immutable once made;
// shared (std::shared_ptr) by the sound library and every voice playing it.
#include <string>
#include <vector>

namespace Engine {

class SoundClip {
public:
    /// Frames per entry of the loudness outline (10 ms).
    static constexpr int kOutlineBlock = 480;

    SoundClip(std::string name, std::vector<float> samples, bool loops = false);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int frames() const { return static_cast<int>(samples_.size()); }
    float seconds() const;
    /// Whether the recipe asked for a seamless loop (music).
    bool loops() const { return loops_; }
    /// Largest absolute sample.
    float peak() const { return peak_; }
    /// Root mean square over the whole clip.
    float rms() const;
    /// Largest absolute sample in the outline block holding `frame` (0 past the end).
    float PeakNear(int frame) const;

private:
    std::string name_;
    std::vector<float> samples_;
    std::vector<float> outline_;
    float peak_ = 0;
    bool loops_ = false;
};

}  // namespace Engine
