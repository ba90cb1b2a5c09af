#include "app/Options.h"

#include <cstdlib>
#include <iostream>
#include <regex>

#include <CLI/CLI.hpp>

namespace App {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "plunger";
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".local" / "share" / "plunger";
    }
    return std::filesystem::current_path() / "plunger-data";
}

ParseResult ParseOptions(int argc, char** argv) {
    CLI::App cli{"plunger: a one-finger 3D action game. Ride the track, shoot plungers on a rope, tear the enemies apart."};
    Options o;
    std::string resolution;
    std::string dataDir;
    std::string assetsDir;
    unsigned seed = 0;
    cli.add_flag("--headless", o.headless, "Run without a window at a fixed 1/60 s frame time");
    auto* seedOpt = cli.add_option("--seed", seed, "Seed of the random generator (same seed and script: same game)");
    cli.add_option("--data-dir", dataDir, "Where progress, analytics and logs are saved (default: " +
                                              DefaultDataDir().string() + ")");
    cli.add_option("--assets", assetsDir, "Folder of the game's content (default: the installed assets)");
    cli.add_option("--resolution", resolution, "Window or virtual screen size, WxH (default 540x960)");
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--trace-events", o.traceEvents, "Write every raised event as one JSON line to FILE (- for stdout)");
    cli.add_option("--script", o.script, "Drive the game from a text script")->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot, "Save a PNG screenshot to FILE (windowed runs)");
    cli.add_option("--screenshot-frame", o.screenshotFrame, "Frame of the screenshot (default: the last frame)");
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play through the same taps a person makes");
    cli.add_option("--levels", o.levels, "With --autoplay: play N levels, print one JSON line each, then quit")
        ->check(CLI::PositiveNumber);
    cli.add_option("--ads", o.ads,
                   "Test advertising: fill=0..1, fail-display=0..1, latency=S, init-delay=S, init=ok|never, "
                   "reward-time=S, close-delay=S, headless=watch|skip, seed=N, connection=online|offline|machine");
    cli.add_option("--audio-out", o.audioOut,
                   "Write the mix of the whole run to FILE.wav (16-bit PCM, 48 kHz, stereo) instead of the speakers; "
                   "works headless");
    cli.add_flag("-v,--verbose", o.verbose, "Log debug messages");
    cli.add_flag("--state-hash", o.printStateHash,
                 "At exit print a hash of every object's name and placement (for determinism checks)");
    cli.add_flag("--check-content", o.checkContent,
                 "Check every level template, print one line per problem, exit 0 or 2");
    cli.add_option("--dump-track", o.dumpTrack,
                   "Print the track of LEVEL (a number or a template path) as JSON, for content scripts");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        std::cerr << "plunger: " << e.what() << " (see --help)\n";
        return {std::nullopt, 2};
    }
    if (*seedOpt) o.seed = seed;
    if (!resolution.empty()) {
        std::smatch m;
        if (!std::regex_match(resolution, m, std::regex(R"((\d{2,5})x(\d{2,5}))"))) {
            std::cerr << "plunger: --resolution must look like 540x960, got '" << resolution << "'\n";
            return {std::nullopt, 2};
        }
        o.width = std::stoi(m[1]);
        o.height = std::stoi(m[2]);
    }
    o.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
    o.assetsDir = assetsDir;
    return {o, 0};
}

}  // namespace App
