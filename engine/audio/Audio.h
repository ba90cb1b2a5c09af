#pragma once
// The game's one way to sound: forwards to the current run's AudioSystem, and does
// nothing when the run has none (most tests), so callers never check. Game code names
// moments ("LimbTornOff"); the sound table decides what, if anything, plays.
// Static facade; main thread only.
#include <string>

namespace Engine {

class AudioSystem;

class Audio {
public:
    /// The current run's audio, or null.
    static AudioSystem* Current();
    /// Plays what the table says for an event or moment; false when nothing started.
    static bool Trigger(const std::string& name);
    /// The sound switch.
    static void SetEnabled(bool enabled);
    /// Application pause and resume.
    static void Pause();
    static void Resume();
};

}  // namespace Engine
