// The loudness meter against signals whose loudness is known: steady tones (BS.1770
// reads a stereo 1 kHz sine at its own level in dBFS, one channel 3 dB lower), quiet
// stretches the gates must leave out, a short loud burst, and a tone whose peaks fall
// between the samples.
#include "engine/audio/LoudnessMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

constexpr int kRate = 48000;

/// One stretch of a test signal: a sine of `hz` at `dbfs` (peak) for `seconds`, on the
/// left, the right or both channels; -inf dBFS is silence.
struct Stretch {
    double seconds;
    double dbfs;
    double hz = 1000;
    bool left = true, right = true;
    double phase = 0;
};

std::vector<float> Signal(const std::vector<Stretch>& stretches) {
    std::vector<float> s;
    for (const Stretch& k : stretches) {
        const double amplitude = std::isinf(k.dbfs) ? 0.0 : std::pow(10.0, k.dbfs / 20.0);
        const int frames = static_cast<int>(k.seconds * kRate);
        for (int i = 0; i < frames; ++i) {
            const float v = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * k.hz * i / kRate + k.phase));
            s.push_back(k.left ? v : 0.0f);
            s.push_back(k.right ? v : 0.0f);
        }
    }
    return s;
}

Engine::LoudnessMeter Measure(const std::vector<Stretch>& stretches) {
    const std::vector<float> s = Signal(stretches);
    Engine::LoudnessMeter meter;
    // In uneven pieces, as a device or a file reader hands them over.
    for (size_t at = 0; at < s.size() / 2;) {
        const int n = static_cast<int>(std::min<size_t>(777, s.size() / 2 - at));
        meter.Add(s.data() + 2 * at, n);
        at += n;
    }
    return meter;
}

TEST(LoudnessMeterTests, IntegratedLoudnessOfKnownSignals) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<Stretch> signal;
        double lufs;
    };
    const std::vector<Case> cases = {
        {"stereo 1 kHz at -20 dBFS", {{5, -20}}, -20.0},
        {"stereo 1 kHz at -23 dBFS", {{5, -23}}, -23.0},
        {"the same on the left only", {{5, -23, 1000, true, false}}, -26.0},
        {"silence after the tone is left out (absolute gate)", {{5, -20}, {10, -inf}}, -20.0},
        {"a stretch 20 dB quieter is left out (relative gate)", {{10, -20}, {10, -40}}, -20.0},
        {"a stretch 6 dB quieter still counts", {{10, -20}, {10, -26}}, -22.0},
        // The K-weighting: lows are cut (the high-pass), highs lifted (the head's shelf).
        {"100 Hz counts less", {{5, -20, 100}}, -21.8},
        {"5 kHz counts more", {{5, -20, 5000}}, -16.7},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Measure(c.signal).IntegratedLufs(), c.lufs, 0.25) << c.what;
    }
}

TEST(LoudnessMeterTests, NothingToMeasureIsMinusInfinity) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Measure({{0.3, -20}}).IntegratedLufs(), -inf) << "shorter than one block";
    EXPECT_EQ(Measure({{2, -inf}}).IntegratedLufs(), -inf) << "silence";
    EXPECT_EQ(Measure({{2, -inf}}).TruePeakDbfs(), -inf);
}

TEST(LoudnessMeterTests, TheLoudestBlockFindsAShortBurst) {
    const Engine::LoudnessMeter meter = Measure({{3, -22}, {1, -10}, {3, -22}});
    EXPECT_NEAR(meter.MaxMomentaryLufs(), -10.0, 0.25);
    EXPECT_LT(meter.IntegratedLufs(), -14.0) << "the burst is a seventh of the time";
}

TEST(LoudnessMeterTests, TruePeakSeesBetweenTheSamples) {
    // A quarter of the sample rate, 45 degrees off: every sample is at 0.707 of the
    // crest, which always falls between two samples.
    const Engine::LoudnessMeter between = Measure({{1, -2, kRate / 4.0, true, true, std::numbers::pi / 4}});
    EXPECT_NEAR(between.TruePeakDbfs(), -2.0, 0.4) << "sample peak alone would say -5";
    const Engine::LoudnessMeter plain = Measure({{1, -6, 997}});
    EXPECT_NEAR(plain.TruePeakDbfs(), -6.0, 0.1);
}

}  // namespace
