/*
 * Measures a sound's levels once, when it is made, so later peak queries need no scan of the
 * samples; rms is the exception and walks the whole clip on each call.
 */
#include "engine/audio/SoundClip.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFormat.h"

namespace Engine {

SoundClip::SoundClip(std::string name, std::vector<float> samples, bool loops)
    : name_(std::move(name)), samples_(std::move(samples)), loops_(loops) {
    // Rounds up so a partial last block gets an entry: 1000 samples make 3, the last covering 40.
    // An empty clip gets none and its peak stays 0.
    outline_.assign((samples_.size() + kOutlineBlock - 1) / kOutlineBlock, 0.0f);
    for (size_t b = 0; b < outline_.size(); ++b) {
        const size_t end = std::min(samples_.size(), (b + 1) * kOutlineBlock);
        float peak = 0.0f;
        for (size_t i = b * kOutlineBlock; i < end; ++i) peak = std::max(peak, std::fabs(samples_[i]));
        outline_[b] = peak;
    }
    for (float b : outline_) peak_ = std::max(peak_, b);
}

float SoundClip::seconds() const { return static_cast<float>(samples_.size()) / AudioFormat::kSampleRate; }

float SoundClip::rms() const {
    if (samples_.empty()) return 0.0f;
    double sum = 0;
    for (float s : samples_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

float SoundClip::PeakNear(int frame) const {
    // A negative frame reads the first block.
    if (frame < 0) frame = 0;
    const size_t block = static_cast<size_t>(frame) / kOutlineBlock;
    return block < outline_.size() ? outline_[block] : 0.0f;
}

}  // namespace Engine
