#pragma once
// Process-wide application settings that components may read or change: target frame
// rate, where saved data lives, whether a window exists, and the quit request.
#include <filesystem>
#include <string>

namespace Engine {

class Application {
public:
    /// Frames per second the window loop paces itself to; -1 means as fast as possible.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Developer readouts drawn over the game (the haptic pulses); off unless asked for.
    static bool debugOverlay();
    static void SetDebugOverlay(bool on);
    static bool isHeadless();
    static void SetHeadless(bool headless);
    /// Directory for prefs, analytics and logs.
    static const std::filesystem::path& persistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    /// Root folder of the authored content.
    static const std::filesystem::path& assetsPath();
    static void SetAssetsPath(const std::filesystem::path& path);
    /// Asks the run to end after this frame with `exitCode`; `reason` is what the log says
    /// ended it.
    static void Quit(int exitCode = 0, const std::string& reason = {});
    static const std::string& quitReason();
    static bool quitRequested();
    static int exitCode();
    /// Clears the quit request (a fresh run in the same process, as tests make).
    static void ResetQuit();
};

}  // namespace Engine
