#pragma once
// The game's one way to play haptics. Forwards to the current HapticsDevice (the machine's
// own, MakeHapticsDevice, unless a caller installs another) and remembers the last pulse and a short
// history, which the debug overlay draws and tests read. Static service; main thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HapticPattern.h"
#include "engine/platform/HapticsDevice.h"

namespace Engine {

/// One pattern played (or the plain vibration), as the overlay shows it.
struct HapticPulse {
    /// Pattern name ("medium impact"), or "vibrate" for the plain vibration.
    std::string name;
    /// The pattern; empty for the plain vibration.
    std::optional<HapticPattern> pattern;
    /// Time::unscaledTime() when it was played.
    double unscaledTime = 0;
    /// Frame it was played in.
    int frame = 0;
};

class Haptics {
public:
    /// Pulses kept in History(); older ones are dropped.
    static constexpr std::size_t kHistoryLimit = 256;

    // Playing
    /// Plays a named pattern on the device.
    static void Play(HapticPattern pattern, const HapticOptions& options = {});
    /// Plays the device's plain vibration once.
    static void Vibrate();

    // What was played
    /// The most recent pulse, if any since the last Reset.
    static std::optional<HapticPulse> LastPulse();
    /// The most recent pulses, oldest first (at most kHistoryLimit).
    static const std::vector<HapticPulse>& History();
    /// Pulses played since the last Reset (not capped).
    static std::size_t PulseCount();

    // Device
    /// Installs the device patterns go to; nullptr restores the machine's own (MakeHapticsDevice).
    static void SetDevice(std::unique_ptr<HapticsDevice> device);
    static HapticsDevice& Device();
    /// Forgets the pulses and restores the machine's own device (tests, a fresh run).
    static void Reset();
};

}  // namespace Engine
