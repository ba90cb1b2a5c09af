#pragma once
// The one harness of the whole-game scenarios: runs the real plunger binary headless in
// the test's own data directory (on the game's assets or a copy of them) and hands back
// what the run left behind: the event trace with its "analytics:" service lines, the
// log, standard output and error, the analytics file, the exit code. Besides the runner:
// the saved prefs of the data directory, the level and settings data the runs are checked
// against, and script pieces for the moves every scenario makes (wait out the splash,
// press play, ride a level, wait for buttons to grow in).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "support/ScratchDir.h"

namespace Scenario {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

constexpr size_t npos = std::string::npos;
/// Headless runs step at a fixed 1/60 s.
constexpr double kFrameSeconds = 1.0 / 60.0;

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline Json ReadJson(const fs::path& path) { return Json::parse(ReadText(path)); }

/// The game's own assets folder.
inline const fs::path& Assets() {
    static const fs::path assets = PLUNGER_SOURCE_ASSETS;
    return assets;
}

/// One line of the event trace; an "analytics:" line carries its parameters as args[0].
struct Event {
    int frame = 0;
    double time = 0;
    std::string name;
    Json args;
};

/// What one run of the game left behind.
struct GameRun {
    int exitCode = -1;
    std::vector<Event> trace;
    std::string log;
    std::string errors;
    std::string output;
    /// analytics.ndjson as it stood after the run (the file is appended across runs).
    std::vector<Json> analyticsFile;

    /// The same run with only the catalogue's events in its trace (no "name:" service
    /// lines), for checks on what follows what among events.
    GameRun EventsOnly() const {
        GameRun events = *this;
        std::erase_if(events.trace, [](const Event& e) { return e.name.find(':') != std::string::npos; });
        return events;
    }

    /// Index of the first `name` at or after `from` (with `lastArg` as its last payload
    /// value, if given), or npos.
    size_t Find(const std::string& name, size_t from = 0, std::optional<int> lastArg = {}) const {
        for (size_t i = from; i < trace.size(); ++i) {
            if (trace[i].name != name) continue;
            if (lastArg && (trace[i].args.empty() || trace[i].args.back() != *lastArg)) continue;
            return i;
        }
        return npos;
    }
    /// `name` events in [from, to).
    size_t Count(const std::string& name, size_t from = 0, size_t to = npos) const {
        size_t n = 0;
        for (size_t i = from; i < trace.size() && i < to; ++i) n += trace[i].name == name;
        return n;
    }
    /// Indices of every `name` event, in order.
    std::vector<size_t> All(const std::string& name) const {
        std::vector<size_t> out;
        for (size_t i = 0; i < trace.size(); ++i)
            if (trace[i].name == name) out.push_back(i);
        return out;
    }
    /// The names of the trace, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Event& e : trace) out.push_back(e.name);
        return out;
    }
    /// Parameters of an "analytics:<name>" trace line.
    const Json& Parameters(size_t index) const { return trace.at(index).args.at(0); }

    /// Indices of the "video_ads_available" reports of one ad type whose result is
    /// `result`, in [from, to).
    std::vector<size_t> AdReports(const std::string& adType, const Json& result, size_t from = 0,
                                  size_t to = npos) const {
        std::vector<size_t> out;
        for (size_t i = from; i < trace.size() && i < to; ++i) {
            if (trace[i].name != "analytics:video_ads_available") continue;
            const Json& p = Parameters(i);
            if (p.value("ad_type", "") == adType && p.at("result") == result) out.push_back(i);
        }
        return out;
    }

    /// Lines of this run's log that contain `text`.
    size_t LogCount(const std::string& text) const {
        size_t n = 0;
        for (size_t at = log.find(text); at != npos; at = log.find(text, at + text.size())) ++n;
        return n;
    }
    /// "Level N built from template T" lines of the log, in order, as {N, T}.
    std::vector<std::pair<int, int>> Builds() const {
        std::vector<std::pair<int, int>> out;
        static const std::regex line(R"(Level (-?\d+) built from template (\d+))");
        for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it)
            out.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
        return out;
    }
    /// Whole-frame-aligned game time between two trace lines.
    double Seconds(size_t from, size_t to) const { return trace.at(to).time - trace.at(from).time; }
};

/// The keys of a JSON object, in their order.
inline std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

/// Runs the game; owns the test's scratch directory (data dir, scripts, traces, outputs).
/// Each run is a new process on the same data directory (a restart of the game); a run
/// that hangs is killed.
class GameRunner {
public:
    GameRunner() : dataDir_(scratch_.path() / "data") {}

    /// Plays `script` with seed 7 and `arguments`.
    GameRun Play(const std::string& script, const std::string& arguments = "", const fs::path& assets = Assets()) {
        const fs::path scriptFile = scratch_.path() / ("script" + std::to_string(runs_) + ".txt");
        std::ofstream(scriptFile) << script;
        return Launch("--seed 7 --script '" + scriptFile.string() + "' " + arguments, assets);
    }

    /// The calendar day every run sees (--date), so runs repeat whatever the machine's clock.
    static constexpr const char* kDate = "2027-01-05";
    static constexpr int kDay = 20823;

    /// Runs the game with `arguments` besides the headless, assets, data, date and trace ones.
    /// The player has taken that day's daily reward already (tests/app/looks_tests.sh plays
    /// the panel), so a restart on a later level opens on the start screen itself.
    GameRun Launch(const std::string& arguments, const fs::path& assets = Assets()) {
        if (runs_ == 0 && Saved("dailyRewardDay", -1) == -1) Save("dailyRewardDay", kDay);
        const int n = runs_++;
        const fs::path dir = scratch_.path();
        const fs::path traceFile = dir / ("trace" + std::to_string(n) + ".ndjson");
        const fs::path errFile = dir / ("stderr" + std::to_string(n) + ".txt");
        const fs::path outFile = dir / ("stdout" + std::to_string(n) + ".txt");
        const fs::path logFile = dataDir_ / "plunger.log";
        // The log is appended to across restarts; keep only this run's part.
        const size_t logStart = fs::exists(logFile) ? ReadText(logFile).size() : 0;
        const std::string command = std::string("timeout -k 5 240 '") + PLUNGER_BINARY + "' --headless --assets '" +
                                    assets.string() + "' --data-dir '" + dataDir_.string() + "' --date " + kDate +
                                    " --trace-events '" + traceFile.string() + "' " + arguments + " 2>'" + errFile.string() + "' >'" +
                                    outFile.string() + "'";
        GameRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(traceFile);
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) continue;
            const Json j = Json::parse(line);
            run.trace.push_back(
                {j.at("frame").get<int>(), j.at("time").get<double>(), j.at("event").get<std::string>(), j.at("args")});
        }
        const std::string log = ReadText(logFile);
        run.log = log.size() >= logStart ? log.substr(logStart) : log;
        run.errors = ReadText(errFile);
        run.output = ReadText(outFile);
        std::ifstream analytics(dataDir_ / "analytics.ndjson");
        for (std::string line; std::getline(analytics, line);)
            if (!line.empty()) run.analyticsFile.push_back(Json::parse(line));
        return run;
    }

    /// A saved integer of the data directory (the game is not running).
    int Saved(const std::string& key, int fallback = -12345) const {
        Engine::PlayerPrefs::Open(dataDir_);
        const int value = Engine::PlayerPrefs::GetInt(key, fallback);
        Engine::PlayerPrefs::Close();
        return value;
    }
    void Save(const std::string& key, int value) const {
        Engine::PlayerPrefs::Open(dataDir_);
        Engine::PlayerPrefs::SetInt(key, value);
        Engine::PlayerPrefs::Close();
    }

    /// A copy of the game's assets to change on purpose (made once per test).
    fs::path CopyOfAssets() const {
        const fs::path copy = scratch_.path() / "assets";
        if (!fs::exists(copy)) fs::copy(Assets(), copy, fs::copy_options::recursive);
        return copy;
    }

    const fs::path& dataDir() const { return dataDir_; }

private:
    Testing::ScratchDir scratch_;
    fs::path dataDir_;
    int runs_ = 0;
};

// Level and settings data the runs are checked against ---------------------------------

/// Stage trigger percents of a level template, in track order.
inline std::vector<double> StagePercents(const std::string& levelFile) {
    const Json doc = ReadJson(Assets() / levelFile);
    std::vector<double> out;
    for (const auto& child : doc.at("template").at("children")) {
        if (child.value("name", "") != "Track") continue;
        for (const auto& t : child.at("components").at(0).at("triggerGroups").at(0).at("triggers"))
            out.push_back(t.at("percent").get<double>());
    }
    return out;
}

/// Coin spawners placed in a level template.
inline size_t CoinSpawnersIn(const std::string& levelFile) {
    const std::string text = ReadText(Assets() / levelFile);
    size_t n = 0;
    for (size_t at = text.find("\"CoinSpawner\""); at != npos; at = text.find("\"CoinSpawner\"", at + 1)) ++n;
    return n;
}

inline double InterstitialCoolDown() {
    return ReadJson(Assets() / "settings/MonetizationSettings.json").at("interstitialCoolDownTime").get<double>();
}

/// The splash's fade-out at scene load, in seconds.
inline double SplashFadeOut() {
    return ReadJson(Assets() / "ui/Splash.json").at("template").at("components").at(0).at("fadeOutTime").get<double>();
}

// Script pieces ------------------------------------------------------------------------

/// From the first frame: the splash fades away from the start screen.
inline std::string WaitForStartScreen() { return "wait-seconds 1\n"; }

/// The start screen's play button, as a finger presses it.
inline std::string PressPlay() { return "tap-ui PlayButton\nuntil GameStarted timeout 2\n"; }

/// Rides a started level to its finish without fighting: every stage's enemies are
/// killed the way an accepted revive kills them (an empty stage is ridden through anyway).
inline std::string RideToTheFinish(const std::string& levelFile) {
    std::string script;
    for (size_t i = 0; i < StagePercents(levelFile).size(); ++i)
        script += "until PlayerReachedStage timeout 60\nwait 1\nraise PreReviveAccepted\n";
    return script + "until GamePostSucceed timeout 60\n";
}

/// The buttons of the success and failure screens grow in and take presses only after
/// that; this waits past it.
inline std::string WaitForButtons() { return "wait-seconds 1.5\n"; }

/// Plays on without shooting until the first enemy reaches the player, then waits for
/// the failure screen's buttons.
inline std::string GetCaught() { return "until PlayerWaitsForRevive timeout 30\n" + WaitForButtons(); }

}  // namespace Scenario
