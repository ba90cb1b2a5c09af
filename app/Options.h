#pragma once
// Command-line options of the plunger executable.
#include <filesystem>
#include <optional>
#include <string>

namespace App {

/// Largest window or virtual screen side --resolution takes: beyond any display and any
/// GL implementation's framebuffer.
constexpr int kMaxResolutionSide = 8192;

struct Options {
    bool headless = false;
    std::optional<unsigned> seed;  ///< none: a random seed
    std::optional<int> localDay;   ///< --date: the calendar day the game sees (days since 1970-01-01)
    std::filesystem::path dataDir;
    /// Where the log file goes: the data directory when --data-dir is given, else the
    /// user's state directory (DefaultStateDir).
    std::filesystem::path logDir;
    std::filesystem::path assetsDir;
    int width = 540;
    int height = 960;
    bool resolutionGiven = false;  ///< --resolution was given: the window takes exactly that size
    int frames = -1;  ///< stop after this many frames; -1 runs until quit
    std::string traceEvents;  ///< file, "-" for standard output, empty for none
    std::string script;
    std::string screenshot;
    int screenshotFrame = -1;  ///< -1: the last frame, or the first after the splash
    bool autoplay = false;  ///< let the bot play
    int levels = -1;        ///< with autoplay: levels to play, then quit (-1: forever)
    std::string ads;  ///< test advertising behaviour, "key=value,..."
    std::string audioOut;  ///< WAV file for the whole run's mix (replaces the speakers); empty for none
    bool verbose = false;
    bool debugOverlay = false;  ///< developer readouts over the game (F3 toggles them in a window)
    bool printStateHash = false;  ///< print a hash of every transform at exit (determinism checks)
    bool checkContent = false;    ///< check the level templates instead of playing
    std::string dumpTrack;        ///< print this level's track (number or template path) instead of playing
    /// Anti-aliasing of the 3D view: N > 0 multisamples, 0 uses the post-process pass,
    /// -1 (default) picks 4 samples on hardware and the post pass on software rasterisers.
    int msaa = -1;
    /// Fraction of the window's width and height the 3D view is drawn at (0.25 to 1);
    /// -1 (default): 1 on hardware, on software rasterisers less on large windows.
    float renderScale = -1.0f;
    /// Where to write frame timings at exit (JSON); empty for none.
    std::string frameStats;
    /// Windowed runs: where to write every frame's GPU counts at exit (JSON); empty for none.
    std::string gpuStats;
};

/// Outcome of parsing: either options to run with, or an exit code (help or version
/// printed: 0; a one-line error already written to standard error: 2).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};

ParseResult ParseOptions(int argc, char** argv);

/// Name and version, "plunger 1.2.0".
std::string VersionLine();

/// Where saved data goes when --data-dir is not given: $XDG_DATA_HOME/plunger, else
/// ~/.local/share/plunger.
std::filesystem::path DefaultDataDir();
/// Where the log goes when --data-dir is not given: $XDG_STATE_HOME/plunger, else
/// ~/.local/state/plunger.
std::filesystem::path DefaultStateDir();

}  // namespace App
