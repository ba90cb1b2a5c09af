/*
 * Runs each stereo frame down two paths: K-weighted energy, averaged into 100 ms steps and then
 * overlapping 400 ms blocks, and unweighted samples, interpolated to find the peak between them.
 * Filter states, sample history and the unfinished step live on between Add calls, so a stream may
 * be split anywhere but must come in order. The results are worked out on demand from the stored
 * blocks and the peak, and asking changes nothing.
 */
#include "engine/audio/LoudnessMeter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/audio/AudioFormat.h"

namespace Engine {

namespace {

constexpr int kStepFrames = AudioFormat::kSampleRate / 10;  // 100 ms
constexpr int kStepsPerBlock = 4;                           // 400 ms blocks, 75 % overlap
constexpr double kAbsoluteGate = -70.0;
constexpr double kRelativeGate = -10.0;
constexpr int kPhases = 4;

double Lufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -std::numeric_limits<double>::infinity();
}

/// The 4x interpolation filter: windowed sinc, each phase scaled to pass DC unchanged.
/// Phase p gives the level p/4 of a sample after the one `kTaps/2` samples back.
template <int Taps>
std::array<std::array<double, Taps>, kPhases> MakeInterpolator() {
    std::array<std::array<double, Taps>, kPhases> h{};
    for (int p = 0; p < kPhases; ++p) {
        double sum = 0;
        for (int j = 0; j < Taps; ++j) {
            // Phase 0 hits t = 0 at the middle tap and whole numbers elsewhere, where sinc
            // vanishes, so it returns the input sample itself and plain sample peaks count too.
            const double t = j - Taps / 2 + static_cast<double>(p) / kPhases;
            const double sinc = t == 0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
            const double window = 0.5 + 0.5 * std::cos(std::numbers::pi * t / (Taps / 2 + 0.5));
            h[p][j] = sinc * window;
            sum += h[p][j];
        }
        for (double& tap : h[p]) tap /= sum;
    }
    return h;
}

}  // namespace

double LoudnessMeter::Biquad::Step(double x) {
    // Transposed direct form II.
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

LoudnessMeter::LoudnessMeter() {
    // The K-weighting at 48 kHz: a high shelf for the head, then a high-pass (RLB).
    for (int c = 0; c < 2; ++c) {
        shelf_[c] = {1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
        highpass_[c] = {1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    }
}

void LoudnessMeter::Add(const float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) AddFrame(stereo[2 * i], stereo[2 * i + 1]);
}

void LoudnessMeter::Add(const std::int16_t* stereo, int frames) {
    for (int i = 0; i < frames; ++i) AddFrame(stereo[2 * i] / 32768.0, stereo[2 * i + 1] / 32768.0);
}

void LoudnessMeter::AddFrame(double left, double right) {
    static const auto interpolator = MakeInterpolator<kTaps>();
    const double in[2] = {left, right};
    historyAt_ = (historyAt_ + 1) % kTaps;
    double energy = 0;
    for (int c = 0; c < 2; ++c) {
        const double k = highpass_[c].Step(shelf_[c].Step(in[c]));
        energy += k * k;  // both channels weigh 1
        history_[c][historyAt_] = in[c];
        for (int p = 0; p < kPhases; ++p) {
            double y = 0;
            // Adding kTaps keeps the index from going negative: at historyAt_ = 0, j = 1 reads
            // slot 11.
            for (int j = 0; j < kTaps; ++j) y += interpolator[p][j] * history_[c][(historyAt_ - j + kTaps) % kTaps];
            peak_ = std::max(peak_, std::fabs(y));
        }
    }
    stepSum_ += energy;
    if (++stepFrames_ < kStepFrames) return;
    stepEnergy_.push_back(stepSum_ / kStepFrames);
    stepSum_ = 0;
    stepFrames_ = 0;
    // From the fourth step on, each step completes a block: one second of input gives 7. An
    // unfinished step at the end counts in none.
    if (stepEnergy_.size() >= kStepsPerBlock) {
        double block = 0;
        for (size_t s = stepEnergy_.size() - kStepsPerBlock; s < stepEnergy_.size(); ++s) block += stepEnergy_[s];
        blockEnergy_.push_back(block / kStepsPerBlock);
    }
}

// Averages energies, not decibels, in two passes. Equal numbers of blocks at -20 and -50 LUFS
// average about -23, which puts the gate at -33; the second pass drops the quiet ones and gives
// -20.
double LoudnessMeter::IntegratedLufs() const {
    auto meanAbove = [&](double gate) {
        double sum = 0;
        int n = 0;
        for (double e : blockEnergy_) {
            if (Lufs(e) > gate) {
                sum += e;
                ++n;
            }
        }
        return n ? sum / n : 0.0;
    };
    const double ungated = meanAbove(kAbsoluteGate);
    if (ungated <= 0) return -std::numeric_limits<double>::infinity();
    // The relative gate never falls below the absolute one: for an average of -65 it stays at -70,
    // not -75.
    return Lufs(meanAbove(std::max(kAbsoluteGate, Lufs(ungated) + kRelativeGate)));
}

double LoudnessMeter::MaxMomentaryLufs() const {
    double loudest = 0;
    for (double e : blockEnergy_) loudest = std::max(loudest, e);
    return Lufs(loudest);
}

// The factor is 20, not 10, since peak_ is an amplitude: 0.5 gives about -6 dBFS, and an
// interpolated peak above 1 gives a positive value.
double LoudnessMeter::TruePeakDbfs() const {
    return peak_ > 0 ? 20.0 * std::log10(peak_) : -std::numeric_limits<double>::infinity();
}

}  // namespace Engine
