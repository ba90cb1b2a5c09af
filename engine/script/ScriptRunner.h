#pragma once
// Drives a run from a text script (--script FILE): one command per line, `#` starts a
// comment line. Facilities add their own commands (taps, advertising outcomes, event
// raises); the runner itself knows waits and quit. The whole file is checked before
// the run starts, so a malformed line stops the run with its line number. A loaded script
// that runs out ends the run as if its last line were `quit`.
//
// Runs at the very start of each frame, before input routing, so scripted presses are
// routed in the same frame exactly like a finger's.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Subsystem.h"

namespace Engine {

struct ScriptCommand {
    std::string name;
    std::vector<std::string> args;
    int line = 0;
};

/// A script line that cannot run; the message names the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptRunner : public Subsystem {
public:
    /// Largest script file and longest line read; a longer one is refused before the run.
    static constexpr size_t kMaxScriptBytes = 1u << 20;
    static constexpr size_t kMaxLineLength = 4096;

    /// Per-command progress handed to a command's step.
    struct Progress {
        int frames = 0;        ///< frames since the command began (0 on its first call)
        double seconds = 0;    ///< unscaled seconds since the command began
    };
    /// Returns true when the command is done (the next one runs in the same frame),
    /// false to be called again next frame. Throws ScriptError to stop the run.
    using Step = std::function<bool(const ScriptCommand&, const Progress&)>;
    /// Checks a command's arguments before the run; throws ScriptError.
    using Check = std::function<void(const ScriptCommand&)>;

    ScriptRunner();
    static constexpr FramePhase kPhase = FramePhase::Script;
    /// A script goes on while the game is paused (it waits out an ad, closes it).
    bool RunsWhilePaused() const override { return true; }

    /// Adds a command; `minArgs`/`maxArgs` bound the argument count (maxArgs -1 = any).
    void AddCommand(const std::string& name, int minArgs, int maxArgs, Step step, Check check = nullptr);
    bool HasCommand(const std::string& name) const { return commands_.count(name) != 0; }

    /// Parses and checks a whole script; throws ScriptError naming the first bad line.
    void LoadFile(const std::filesystem::path& path);
    void LoadText(const std::string& text, const std::string& sourceName = "script");

    /// True once every command has run.
    bool finished() const { return next_ >= script_.size(); }
    /// Whether a loaded script that runs out without `quit` (or holds no command at all)
    /// ends the run with code 0 (the default). Off when something else ends the run.
    void SetEndsRunWhenUsedUp(bool ends) { endsRunWhenUsedUp_ = ends; }
    /// True once a loaded script has run out and so ends the run: the frame loop stops
    /// after the frame in which its last command finished, as after `quit`.
    bool runOver() const { return loaded_ && endsRunWhenUsedUp_ && finished(); }
    /// Set when a command failed; the app reports it and exits with `failureCode`.
    const std::string& failure() const { return failure_; }
    int failureCode() const { return failureCode_; }
    /// Stops the run: the message is reported and the app exits with `code`.
    void Fail(const std::string& message, int code);

    void OnFrameStart() override;

    // Argument helpers for command authors (throw ScriptError naming the line).
    static int IntArg(const ScriptCommand& c, size_t index);
    /// A finite number: "nan" and "inf" are refused.
    static double NumberArg(const ScriptCommand& c, size_t index);

private:
    static void CheckLineLengths(const std::string& text, const std::string& sourceName);

    struct Entry {
        int minArgs;
        int maxArgs;
        Step step;
        Check check;
    };
    std::map<std::string, Entry> commands_;
    std::vector<ScriptCommand> script_;
    std::string source_;
    size_t next_ = 0;
    Progress progress_;
    std::string failure_;
    int failureCode_ = 0;
    bool loaded_ = false;
    bool endsRunWhenUsedUp_ = true;
};

}  // namespace Engine
