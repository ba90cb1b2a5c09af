#pragma once
// Keeps the player's sound switch ("sound" in the prefs store; a new player has it on)
// and hands it to the engine's audio, which silences music and effects alike when it is
// off. One in the main scene, alive for the whole run; the settings panel flips it.
#include <string>

#include "engine/core/Component.h"

namespace Vandrel {

class SoundManager : public Engine::Component {
public:
    /// Prefs key of the switch: 1 on (also when absent), anything else off.
    static constexpr const char* SoundKey = "sound";

    std::string TypeName() const override { return "SoundManager"; }

    /// The stored switch: true when "sound" holds 1 or is absent.
    static bool IsSoundEnabled();
    /// Flips and stores the switch, and applies it at once.
    static void ToggleSound();

    /// Applies the stored switch to the run's audio.
    void Awake() override;
};

}  // namespace Vandrel
