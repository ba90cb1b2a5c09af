/*
 * Plays haptic patterns or a plain vibration on a replaceable device and keeps a record of what
 * was played. Play and Vibrate both go through Device() and call Record only after the device
 * returned without throwing, so failed or suppressed pulses leave no trace. History, LastPulse and
 * PulseCount read that record from the one shared state.
 */
#include "engine/services/Haptics.h"

#include <spdlog/spdlog.h>

#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformDevices.h"

namespace Engine {

namespace {

struct HapticsState {
    std::unique_ptr<HapticsDevice> device = MakeHapticsDevice();
    /// False while a device set from outside (a test's, a debug one) stands in.
    bool platformDevice = true;
    std::vector<HapticPulse> history;
    std::size_t count = 0;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

const ProcessState::Registration registration{"Haptics", ProcessState::Layer::Engine, [] { Haptics::Reset(); }, [] {
    const HapticsState& s = State();
    return s.history.empty() && s.count == 0 && s.platformDevice;
}};

// The history drops its oldest entry at the limit while count keeps rising, so PulseCount can
// exceed the history's size.
void Record(std::string name, std::optional<HapticPattern> pattern) {
    HapticsState& s = State();
    if (s.history.size() >= Haptics::kHistoryLimit) s.history.erase(s.history.begin());
    s.history.push_back(HapticPulse{std::move(name), pattern, Time::state().unscaledTime, Time::frameCount()});
    ++s.count;
}

}  // namespace

void Haptics::Play(HapticPattern pattern, const HapticOptions& options) {
    HapticsDevice& device = Device();
    // A device without a haptics engine only vibrates when the caller allowed it.
    if (!device.SupportsHaptics()) {
        if (!options.defaultToRegularVibrate) return;
        // Vibrate makes its own record, named "vibrate" and without a pattern, so the requested
        // pattern does not appear in the history.
        Vibrate();
        return;
    }
    try {
        device.Play(pattern, options);
    } catch (const std::exception& e) {
        // Haptics are a nicety: a device that fails must never stop the game.
        spdlog::warn("Haptic pattern {} failed: {}", HapticPatternName(pattern), e.what());
        return;
    }
    Record(std::string(HapticPatternName(pattern)), pattern);
}

void Haptics::Vibrate() {
    try {
        Device().Vibrate();
    } catch (const std::exception& e) {
        spdlog::warn("Plain vibration failed: {}", e.what());
        return;
    }
    Record("vibrate", std::nullopt);
}

std::optional<HapticPulse> Haptics::LastPulse() {
    const auto& history = State().history;
    if (history.empty()) return std::nullopt;
    return history.back();
}

// Refers to the live list: later pulses and Reset change what the caller sees.
const std::vector<HapticPulse>& Haptics::History() { return State().history; }

std::size_t Haptics::PulseCount() { return State().count; }

void Haptics::SetDevice(std::unique_ptr<HapticsDevice> device) {
    // Has to be read before the move below, which leaves the parameter null. Passing null brings
    // the platform's device back.
    State().platformDevice = !device;
    State().device = device ? std::move(device) : MakeHapticsDevice();
}

// The reference is valid only until SetDevice or Reset replaces the device.
HapticsDevice& Haptics::Device() { return *State().device; }

void Haptics::Reset() {
    HapticsState& s = State();
    s.device = MakeHapticsDevice();
    s.platformDevice = true;
    s.history.clear();
    s.count = 0;
}

}  // namespace Engine
