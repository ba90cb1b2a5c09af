// The haptics facade: what reaches the device, what the overlay can read back.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/services/Haptics.h"
#include "tests/engine/services/ServicesTestSupport.h"

using namespace Engine;

namespace {

// A device that records what it was asked and can pretend to lack a haptics engine.
struct FakeDevice : HapticsDevice {
    // Both pointers refer to variables of the test. The device itself is handed over to Haptics,
    // so the test reads the results there, and the variables must outlive its use.
    std::vector<HapticPattern>* played;
    int* vibrations;
    bool haptics;
    bool throws = false;
    FakeDevice(std::vector<HapticPattern>* p, int* v, bool h) : played(p), vibrations(v), haptics(h) {}
    void Play(HapticPattern pattern, const HapticOptions&) override {
        // Thrown before anything is recorded, so a failed play leaves the list as it was.
        if (throws) throw std::runtime_error("actuator busy");
        played->push_back(pattern);
    }
    void Vibrate() override { ++*vibrations; }
    bool SupportsHaptics() const override { return haptics; }
};

// Pulses and the device are held by the static Haptics facade, so each test resets it before and
// after. The Runtime is there because its frames move the clock that stamps the pulses.
struct HapticsFixture : ::testing::Test {
    Runtime runtime;
    void SetUp() override { Haptics::Reset(); }
    void TearDown() override { Haptics::Reset(); }
};

}  // namespace

TEST_F(HapticsFixture, LastPulseCarriesNameAndUnscaledTime) {
    EXPECT_FALSE(Haptics::LastPulse().has_value());
    // 30 frames of 1/60 s put the first pulse at 0.5 s; one more frame puts the second at 31/60 s.
    for (int i = 0; i < 30; ++i) runtime.Frame(1.0f / 60.0f);  // half a second
    Haptics::Play(HapticPattern::MediumImpact);
    runtime.Frame(1.0f / 60.0f);
    Haptics::Play(HapticPattern::Warning);

    auto last = Haptics::LastPulse();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->name, "warning");
    EXPECT_EQ(last->pattern, HapticPattern::Warning);
    // The time is a sum of many rounded steps, hence a tolerance and not equality.
    EXPECT_NEAR(last->unscaledTime, 31.0 / 60.0, 1e-6);
    ASSERT_EQ(Haptics::History().size(), 2u);
    EXPECT_EQ(Haptics::History()[0].name, "medium impact");
    EXPECT_NEAR(Haptics::History()[0].unscaledTime, 0.5, 1e-6);
}

TEST_F(HapticsFixture, DesktopDeviceLogsPatternsAtDebugLevel) {
    ServicesTesting::LogCapture log;
    Haptics::Play(HapticPattern::Success);
    Haptics::Vibrate();
    // The level is part of the captured text, so this one search checks both the level and the
    // message.
    EXPECT_NE(log.text().find("debug Haptic pattern: success"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("debug Haptic: plain vibration"), std::string::npos) << log.text();
    EXPECT_EQ(Haptics::LastPulse()->name, "vibrate");
    // A plain vibration is a pulse with a name but no pattern, so whoever reads the history must
    // check the optional first.
    EXPECT_FALSE(Haptics::LastPulse()->pattern.has_value());
}

TEST_F(HapticsFixture, DeviceWithoutHapticsFallsBackOnlyWhenAllowed) {
    struct Case {
        bool fallback;
        int vibrations;
        std::size_t pulses;
    };
    // Without the fallback, nothing vibrates and no pulse is recorded; with it, there is one
    // vibration and one pulse.
    for (const Case& c : {Case{false, 0, 0}, Case{true, 1, 1}}) {
        std::vector<HapticPattern> played;
        int vibrations = 0;
        // The count must start from zero in each case, or the second would include pulses from
        // before.
        Haptics::Reset();
        Haptics::SetDevice(std::make_unique<FakeDevice>(&played, &vibrations, false));
        HapticOptions options;
        options.defaultToRegularVibrate = c.fallback;
        Haptics::Play(HapticPattern::Failure, options);
        EXPECT_TRUE(played.empty());
        EXPECT_EQ(vibrations, c.vibrations) << "fallback " << c.fallback;
        EXPECT_EQ(Haptics::PulseCount(), c.pulses);
    }
}

TEST_F(HapticsFixture, FailingDeviceNeverStopsTheCaller) {
    std::vector<HapticPattern> played;
    int vibrations = 0;
    auto device = std::make_unique<FakeDevice>(&played, &vibrations, true);
    // Has to be set before the move below, which leaves this pointer null.
    device->throws = true;
    Haptics::SetDevice(std::move(device));
    ServicesTesting::LogCapture log;
    EXPECT_NO_THROW(Haptics::Play(HapticPattern::HeavyImpact));
    // A pulse counts only if the device accepted it; the device's error text goes to the log
    // instead.
    EXPECT_EQ(Haptics::PulseCount(), 0u);
    EXPECT_NE(log.text().find("actuator busy"), std::string::npos);
}

TEST_F(HapticsFixture, HistoryKeepsTheNewestPulses) {
    // Five more plays than the history can hold, so indexes 0 to 4 drop out. Odd indexes play
    // success and even ones warning, which tells at each end whether the right entries were kept.
    for (std::size_t i = 0; i < Haptics::kHistoryLimit + 5; ++i)
        Haptics::Play(i % 2 ? HapticPattern::Success : HapticPattern::Warning);
    EXPECT_EQ(Haptics::History().size(), Haptics::kHistoryLimit);
    // The count covers every pulse since the reset, including those the history has dropped.
    EXPECT_EQ(Haptics::PulseCount(), Haptics::kHistoryLimit + 5);
    // The last one played was index limit+4 (even: warning).
    EXPECT_EQ(Haptics::History().back().name, "warning");
    EXPECT_EQ(Haptics::History().front().name, "success");  // index 5
}
