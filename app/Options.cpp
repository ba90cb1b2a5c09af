/*
 * Turns the command line into an Options value, or into an exit code when the run should not
 * start. CLI11 does the first pass: it fills plain options directly and leaves whole numbers, the
 * date, the resolution and the folders as text. ParseOptions then converts that text with the
 * helpers here, checks options against each other and fills in the default folders. The first
 * refused value ends the parsing with a message on standard error and exit code 2; help and
 * version end it with 0.
 */
#include "app/Options.h"

#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string_view>

#include <CLI/CLI.hpp>

#include "engine/core/Exceptions.h"
#include "engine/core/Printable.h"
#include "engine/platform/Clock.h"

#ifndef PLUNGER_VERSION
// Used when the build does not define the version itself.
#define PLUNGER_VERSION "0.0.0"
#endif

namespace App {

namespace {

// Tries the XDG variable, then HOME, then the current directory; a variable set to an empty string
// counts as not set. With XDG_DATA_HOME=/data the result is /data/plunger; with only HOME=/home/me
// it is /home/me/.local/share/plunger. Nothing is created here.
std::filesystem::path XdgDir(const char* variable, const char* fallbackUnderHome) {
    if (const char* xdg = std::getenv(variable); xdg && *xdg) return std::filesystem::path(xdg) / "plunger";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / fallbackUnderHome / "plunger";
    return std::filesystem::current_path() / "plunger-data";
}

/// A whole number option's text, checked against its range. CLI11 would echo a
/// 300-digit number back; this says what is allowed instead.
struct WholeNumber {
    const char* name;
    // A reference, so the struct must not outlive the string it names; callers build it as a
    // temporary for one ParseWhole call.
    const std::string& text;
    long long min;
    long long max;
};

/// The value, or an error line ("--frames must be at least 1").
std::optional<long long> ParseWhole(const WholeNumber& n, std::string& error) {
    std::string_view text = n.text;
    // The sign is set apart so that "-5" passes the digit check and gets the clearer range
    // message. A lone "-", an empty text and "+5" all count as not a whole number.
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        // Only the first 24 characters of a long text are shown, to keep the error line short.
        const std::string shown = n.text.size() > 24 ? n.text.substr(0, 24) + "..." : n.text;
        error = std::string(n.name) + " must be a whole number, got '" + shown + "'";
        return std::nullopt;
    }
    long long value = 0;
    // Parses the text with its sign. On overflow from_chars leaves value at 0, so value means
    // nothing unless ec is checked first.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range || end != text.data() + text.size() || value > n.max || value < n.min) {
        // Chooses which limit to name. A 300-digit --frames overflows and leaves value at 0, which
        // is below the minimum of 1, yet the message must say "at most"; hence the test of ec
        // before value. "0" did parse, so it gets "at least 1". A negative text always gets the
        // lower limit, which fits because no caller's minimum is below 0.
        if (negative || (ec != std::errc::result_out_of_range && value < n.min))
            error = std::string(n.name) + " must be at least " + std::to_string(n.min);
        else
            error = std::string(n.name) + " must be at most " + std::to_string(n.max);
        return std::nullopt;
    }
    return value;
}

/// "540x960" with two to five digits a side.
bool ParseResolution(const std::string& text, int& width, int& height) {
    // Splits at the first x, so in "540x960x2" the second part is "960x2" and fails the digit
    // check.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const std::string w = text.substr(0, x), h = text.substr(x + 1);
    for (const std::string& side : {w, h}) {
        // The cap of five digits also keeps std::stoi from overflowing: the largest side is 99999.
        // Both sides are checked before either output is written, so a refused text leaves width
        // and height as they were.
        if (side.size() < 2 || side.size() > 5 || side.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    width = std::stoi(w);
    height = std::stoi(h);
    return true;
}

// Returns the exit code so that a caller can report and return in one expression. The message may
// quote what the user typed, so it goes through Printable before it reaches the terminal.
int Fail(const std::string& message) {
    std::cerr << "plunger: " << Engine::Printable(message) << "\n";
    return 2;
}

}  // namespace

std::string VersionLine() { return std::string("plunger ") + PLUNGER_VERSION; }

std::filesystem::path DefaultDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path DefaultStateDir() { return XdgDir("XDG_STATE_HOME", ".local/state"); }

ParseResult ParseOptions(int argc, char** argv) {
    CLI::App cli{"plunger: a one-finger 3D action game. Ride the track, shoot plungers on a rope, tear the enemies apart."};
    cli.set_version_flag("--version", VersionLine(), "Print the name and version, then exit");
    Options o;
    // CLI11 keeps references to these strings and fills them during parse, so they have to live in
    // this function beside the parser.
    std::string resolution;
    std::string dataDir;
    std::string assetsDir;
    // Bound as text, not as numbers, so that ParseWhole words the errors and sees the input
    // exactly as typed.
    std::string seed, frames, screenshotFrame, levels, date;
    cli.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s frame time");
    // The returned pointer tells after parsing whether the option was given at all, which the
    // string cannot: an explicit empty --seed is refused, a missing one means random. The
    // default_str text only appears in the help and never reaches the variable.
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator; random unless given (same seed and script: same game)")
                        ->type_name("N")
                        ->default_str("random");
    auto* dateOpt = cli.add_option("--date", date, "The calendar day the game sees (the daily reward), instead of the machine's")
                        ->type_name("YYYY-MM-DD");
    cli.add_option("--data-dir", dataDir, "Where progress, analytics and the log are saved")
        ->type_name("DIR")
        ->default_str(DefaultDataDir().string());
    cli.add_option("--assets", assetsDir, "Folder of the game's content (default: next to the program, else the source tree)")
        ->type_name("DIR");
    auto* resolutionOpt = cli.add_option("--resolution", resolution, "Window or virtual screen size in pixels")
                              ->type_name("WxH")
                              ->default_str("540x960");
    auto* framesOpt = cli.add_option("--frames", frames, "Stop after N frames (default: run until quit)")->type_name("N");
    auto* traceOpt = cli.add_option("--trace-events", o.traceEvents, "Write every raised event as one JSON line to FILE (- for stdout)")
                         ->type_name("FILE");
    // The check refuses a missing script file during parsing; the emptied description keeps the
    // validator's own wording out of the help.
    cli.add_option("--script", o.script, "Drive the game from a text script")->type_name("FILE")->check(CLI::ExistingFile.description(""));
    auto* screenshotOpt =
        cli.add_option("--screenshot", o.screenshot,
                       "Windowed runs: save a PNG of the last frame (or of --screenshot-frame, or without --frames "
                       "of the first frame after the splash), then end the run")
            ->type_name("FILE");
    auto* screenshotFrameOpt = cli.add_option("--screenshot-frame", screenshotFrame, "Frame N of the --screenshot")
                                   ->type_name("N")
                                   ->needs(screenshotOpt);
    auto* autoplayOpt = cli.add_flag("--autoplay", o.autoplay, "Let the bot play through the same taps a person makes");
    auto* levelsOpt = cli.add_option("--levels", levels, "With --autoplay: play N levels, print one JSON line each, then quit")
                          ->type_name("N")
                          ->needs(autoplayOpt);
    cli.add_option("--ads", o.ads,
                   "Test advertising: fill=0..1, fail-display=0..1, latency=S, init-delay=S, init=ok|never, "
                   "reward-time=S, close-delay=S, headless=watch|skip, seed=N, connection=online|offline|machine")
        ->type_name("OPTS");
    cli.add_option("--audio-out", o.audioOut,
                   "Write the mix of the whole run to FILE.wav (16-bit PCM, 48 kHz, stereo) instead of the speakers; "
                   "works headless")
        ->type_name("FILE");
    // The range applies only to a value that was given, so the default of -1, which lets the
    // program choose, survives although nobody can type it. The same holds for --render-scale
    // below.
    cli.add_option("--msaa", o.msaa,
                   "Anti-aliasing: N samples of multisampling, or 0 for the cheaper post-process pass "
                   "(default: 4 on GPUs, the post pass on software rasterisers)")
        ->check(CLI::Range(0, 16))
        ->type_name("N");
    cli.add_option("--render-scale", o.renderScale,
                   "Draw the 3D view at S times the window's width and height, stretched over it; the UI stays "
                   "sharp (default: 1 on GPUs; on software rasterisers less on windows over 540x960 pixels)")
        ->check(CLI::Range(0.25f, 1.0f))
        ->type_name("S");
    cli.add_option("--frame-stats", o.frameStats,
                   "At exit write frame timings, start-up time and peak memory to FILE as JSON")
        ->type_name("FILE");
    auto* gpuStatsOpt =
        cli.add_option("--gpu-stats", o.gpuStats,
                       "Windowed runs: at exit write every frame's GPU work (draws, triangles, fragments, uploads; "
                       "pass by pass) to FILE as JSON")
            ->type_name("FILE");
    cli.add_flag("-v,--verbose", o.verbose, "Log debug messages on standard error too");
    cli.add_flag("--debug-overlay", o.debugOverlay, "Show developer readouts (haptic pulses) over the game; F3 toggles them");
    cli.add_flag("--state-hash", o.printStateHash,
                 "At exit print a hash of every object's name and placement (for determinism checks)");
    cli.add_flag("--check-content", o.checkContent,
                 "Check every level template, print one line per problem, exit 0 or 2");
    cli.add_option("--dump-track", o.dumpTrack,
                   "Print the track of LEVEL (a number or a template path) as JSON, for content scripts")
        ->type_name("LEVEL");

    // CallForHelp and CallForVersion derive from ParseError, so their handlers must come first;
    // otherwise asking for help would be reported as an error with exit code 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion&) {
        std::cout << VersionLine() << "\n";
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::cerr << "plunger: " << Engine::Printable(e.what()) << " (see --help)\n";
        return {std::nullopt, 2};
    }

    std::string error;
    constexpr long long kMaxInt = std::numeric_limits<int>::max();
    if (*seedOpt) {
        // The upper limit is the whole range of unsigned, so the cast below loses nothing.
        const auto v = ParseWhole({"--seed", seed, 0, std::numeric_limits<unsigned>::max()}, error);
        if (!v) return {std::nullopt, Fail(error)};
        o.seed = static_cast<unsigned>(*v);
    }
    if (*dateOpt) {
        try {
            o.localDay = Engine::Clock::ParseDate(date);
        } catch (const Engine::InvalidArgumentError&) {
            return {std::nullopt, Fail("--date must be a calendar day like 2027-01-05, got '" + date + "'")};
        }
    }
    if (*framesOpt) {
        const auto v = ParseWhole({"--frames", frames, 1, kMaxInt}, error);
        if (!v) return {std::nullopt, Fail(error)};
        o.frames = static_cast<int>(*v);
    }
    // Has to come after --frames, whose value it is compared with. Frames count from 0, so
    // --frames 10 allows 0 to 9 here. Without --frames, o.frames is still -1 and the comparison is
    // skipped.
    if (*screenshotFrameOpt) {
        const auto v = ParseWhole({"--screenshot-frame", screenshotFrame, 0, kMaxInt}, error);
        if (!v) return {std::nullopt, Fail(error)};
        o.screenshotFrame = static_cast<int>(*v);
        if (o.frames >= 0 && o.screenshotFrame >= o.frames)
            return {std::nullopt, Fail("--screenshot-frame must be below --frames (" + std::to_string(o.frames) + ")")};
    }
    if (*levelsOpt) {
        const auto v = ParseWhole({"--levels", levels, 1, kMaxInt}, error);
        if (!v) return {std::nullopt, Fail(error)};
        o.levels = static_cast<int>(*v);
    }
    // Conflicts between options are refused here, before anything starts, instead of ending a run
    // without the output that was asked for.
    if (o.headless && *screenshotOpt)
        return {std::nullopt, Fail("--screenshot needs a window; leave out --headless (without a display: xvfb-run scripts/play ...)")};
    if (o.headless && *gpuStatsOpt) return {std::nullopt, Fail("--gpu-stats needs a window; leave out --headless")};
    // An empty name means "no trace" in Options, so an explicitly empty one would otherwise be
    // ignored without a word.
    if (*traceOpt && o.traceEvents.empty()) return {std::nullopt, Fail("--trace-events needs a file name (or - for stdout)")};
    if (*resolutionOpt) {
        if (!ParseResolution(resolution, o.width, o.height))
            return {std::nullopt, Fail("--resolution must look like 540x960, got '" + resolution + "'")};
        // The syntax check accepts up to 99999 a side, so the size limit is separate and has its
        // own message: 9000x960 is well formed but over 8192.
        if (o.width > kMaxResolutionSide || o.height > kMaxResolutionSide) {
            return {std::nullopt, Fail("--resolution " + resolution + " is too large (at most " +
                                       std::to_string(kMaxResolutionSide) + " pixels on each side)")};
        }
        o.resolutionGiven = true;
    }
    // An empty --data-dir is treated like a missing one, here and for the log folder.
    o.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    // One folder for everything when the data directory is chosen.
    o.logDir = dataDir.empty() ? DefaultStateDir() : o.dataDir;
    // Stays empty when --assets was not given, which leaves the choice of folder to the code that
    // uses it.
    o.assetsDir = assetsDir;
    return {o, 0};
}

}  // namespace App
