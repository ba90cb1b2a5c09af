#pragma once
// Connects the event catalogue to the engine's sound: every catalogue event the sound
// table names (a row, or a music start or stop) is heard through the table, so no
// component plays a sound for something an event already announces; and sound pauses
// and resumes with the application. Static service set up at start-up, after the
// audio content is loaded; its subscriptions last for the whole run.
#include <string>
#include <vector>

namespace Korvask::Core {

class AudioManager {
public:
    /// One-time start-up (once per context, and only in a run that has an AudioSystem):
    /// subscribes the pause pair and the table's events. ContentError naming the table
    /// when it names an event the catalogue lacks.
    static void Initialize();

    /// Subscribes each named event so that raising it triggers the table's row of the
    /// same name. Returns the names that are not catalogue events.
    static std::vector<std::string> SubscribeEvents(const std::vector<std::string>& names);
    static void OnApplicationPaused();
    static void OnApplicationResumed();
};

}  // namespace Korvask::Core
