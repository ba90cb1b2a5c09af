#pragma once
// Measures how loud a stereo mix is the way broadcasters and app stores do (ITU-R
// BS.1770): K-weighted energy in 400 ms blocks that overlap by 75 %, gated absolutely at
// -70 LUFS and relatively at 10 LU under the level of the blocks that pass, plus the
// true peak (the highest level between the samples, found by 4x oversampling). The mix
// is tuned against it (phones sit near -16 LUFS) and a test holds it there.
//
// A plain value: feed it interleaved stereo at 48 kHz, in pieces of any size, then ask.
#include <cstdint>
#include <vector>

namespace Engine {

class LoudnessMeter {
public:
    LoudnessMeter();

    /// Adds `frames` interleaved stereo frames (full scale is 1).
    void Add(const float* stereo, int frames);
    /// The same from 16-bit PCM, as a WAV file holds it.
    void Add(const std::int16_t* stereo, int frames);

    /// Gated loudness of everything added, in LUFS; -inf when no block passes the gates.
    double IntegratedLufs() const;
    /// The loudest 400 ms block, in LUFS (-inf before the first whole block).
    double MaxMomentaryLufs() const;
    /// The highest level between samples, in dBFS (-inf for silence).
    double TruePeakDbfs() const;
    /// Whole 400 ms blocks measured so far.
    int blocks() const { return static_cast<int>(blockEnergy_.size()); }

private:
    struct Biquad {
        double b0, b1, b2, a1, a2;
        double z1 = 0, z2 = 0;
        double Step(double x);
    };
    static constexpr int kTaps = 12;  // per oversampling phase

    void AddFrame(double left, double right);

    Biquad shelf_[2];
    Biquad highpass_[2];
    // Energy of each 100 ms step; a block is four steps in a row.
    std::vector<double> stepEnergy_;
    std::vector<double> blockEnergy_;
    double stepSum_ = 0;
    int stepFrames_ = 0;
    // The last kTaps input samples of each channel, for the oversampling filter.
    double history_[2][kTaps] = {};
    int historyAt_ = 0;
    double peak_ = 0;
};

}  // namespace Engine
