/*
 * Turns script text into a list of checked commands and plays it back at frame starts. Each entry
 * in commands_ pairs argument bounds and an optional check, used while loading, with a step, used
 * while running. Commands must therefore be added before the script that names them is loaded.
 * OnFrameStart calls the current command's step with its progress until it reports done, then
 * moves on. Errors while loading are thrown to the caller; errors while running go through Fail,
 * which ends the script.
 */
#include "engine/script/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
std::string Where(const ScriptCommand& c) { return "line " + std::to_string(c.line); }
}  // namespace

ScriptRunner::ScriptRunner() {
    // `wait 0` is done on its first call, in the same frame. `wait 2` sees frames 0, 1 and 2, and
    // so finishes two frames after it began.
    AddCommand(
        "wait", 1, 1, [](const ScriptCommand& c, const Progress& p) { return p.frames >= IntArg(c, 0); },
        [](const ScriptCommand& c) {
            if (IntArg(c, 0) < 0) throw ScriptError(Where(c) + ": wait needs a frame count of 0 or more");
        });
    AddCommand(
        "wait-seconds", 1, 1,
        [](const ScriptCommand& c, const Progress& p) { return p.seconds + 1e-9 >= NumberArg(c, 0); },
        [](const ScriptCommand& c) {
            if (NumberArg(c, 0) < 0) throw ScriptError(Where(c) + ": wait-seconds needs 0 or more seconds");
        });
    AddCommand("quit", 0, 1, [](const ScriptCommand& c, const Progress&) {
        Application::Quit(c.args.empty() ? 0 : IntArg(c, 0), "the script's quit on line " + std::to_string(c.line));
        return true;
    });
}

void ScriptRunner::AddCommand(const std::string& name, int minArgs, int maxArgs, Step step, Check check) {
    // Adding a name again replaces the earlier command.
    commands_[name] = Entry{minArgs, maxArgs, std::move(step), std::move(check)};
}

int ScriptRunner::IntArg(const ScriptCommand& c, size_t index) {
    if (index >= c.args.size()) throw ScriptError(Where(c) + ": " + c.name + " is missing an argument");
    const std::string& text = c.args[index];
    size_t used = 0;
    int value = 0;
    try {
        // stoi stops at the first character it can't use, so `used` exposes trailing text: "12x"
        // gives 2 of 3. Values too large for an int throw and are reported as not an integer as
        // well.
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // Empty text needs its own test, since 0 characters used would equal its size.
    if (used != text.size() || text.empty()) {
        throw ScriptError(Where(c) + ": " + c.name + ": '" + text + "' is not an integer");
    }
    return value;
}

double ScriptRunner::NumberArg(const ScriptCommand& c, size_t index) {
    if (index >= c.args.size()) throw ScriptError(Where(c) + ": " + c.name + " is missing an argument");
    const std::string& text = c.args[index];
    size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty()) {
        throw ScriptError(Where(c) + ": " + c.name + ": '" + text + "' is not a number");
    }
    // "nan" and "inf" parse, but a wait for either never ends.
    if (!std::isfinite(value)) throw ScriptError(Where(c) + ": " + c.name + ": '" + text + "' is not a finite number");
    return value;
}

void ScriptRunner::LoadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScriptError("cannot read script " + path.string());
    // Never more than one byte past the limit, whatever the file is (a pipe, /dev/zero).
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // Done before the size test, so a file that breaks both limits is reported by its overlong
    // line.
    CheckLineLengths(text, path.string());
    if (text.size() > kMaxScriptBytes) {
        throw ScriptError(path.string() + ": script too large (at most " + std::to_string(kMaxScriptBytes) + " bytes)");
    }
    LoadText(text, path.string());
}

void ScriptRunner::CheckLineLengths(const std::string& text, const std::string& sourceName) {
    int number = 1;
    size_t lineStart = 0;
    // Runs one past the end so that a last line without a newline is measured too.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        if (i - lineStart > kMaxLineLength) {
            throw ScriptError(sourceName + ": line " + std::to_string(number) + ": longer than " +
                              std::to_string(kMaxLineLength) + " characters");
        }
        ++number;
        lineStart = i + 1;
    }
}

void ScriptRunner::LoadText(const std::string& text, const std::string& sourceName) {
    CheckLineLengths(text, sourceName);
    std::vector<ScriptCommand> parsed;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        ScriptCommand c;
        c.line = number;
        // A blank line yields no word. `#` counts only at the start of the first word; after a
        // command it is an ordinary argument.
        if (!(words >> c.name) || c.name[0] == '#') continue;
        for (std::string w; words >> w;) c.args.push_back(w);
        auto it = commands_.find(c.name);
        if (it == commands_.end()) {
            throw ScriptError(sourceName + ": line " + std::to_string(number) + ": unknown command '" + c.name + "'");
        }
        const Entry& e = it->second;
        const int n = static_cast<int>(c.args.size());
        if (n < e.minArgs || (e.maxArgs >= 0 && n > e.maxArgs)) {
            throw ScriptError(sourceName + ": line " + std::to_string(number) + ": " + c.name + " takes " +
                              std::to_string(e.minArgs) +
                              (e.maxArgs == e.minArgs ? "" : e.maxArgs < 0 ? " or more" : " to " + std::to_string(e.maxArgs)) +
                              " argument(s), got " + std::to_string(n));
        }
        try {
            if (e.check) e.check(c);
        } catch (const ScriptError& err) {
            // The check's message already begins with the line number, so only the source name is
            // put in front.
            throw ScriptError(sourceName + ": " + err.what());
        }
        parsed.push_back(std::move(c));
    }
    // Nothing is replaced until every line has passed, so a throw above leaves the previously
    // loaded script and its position as they were.
    script_ = std::move(parsed);
    loaded_ = true;
    source_ = sourceName;
    next_ = 0;
    progress_ = {};
}

void ScriptRunner::Fail(const std::string& message, int code) {
    // Not logged here: the app reports the failure once, on standard error and in its log.
    failure_ = message;
    failureCode_ = code;
    // Moving past the last command makes finished() true, so no further step runs.
    next_ = script_.size();
    Application::Quit(code, "the script failed");
}

void ScriptRunner::OnFrameStart() {
    if (finished() || !failure_.empty()) return;
    // Commands that finish at once share a frame; a requested quit stops the ones after it.
    while (!finished() && !Application::quitRequested()) {
        const ScriptCommand& c = script_[next_];
        bool done = false;
        try {
            done = commands_.at(c.name).step(c, progress_);
        } catch (const ScriptError& e) {
            Fail(source_ + ": " + e.what(), 2);
            return;
        } catch (const std::exception& e) {
            Fail(source_ + ": line " + std::to_string(c.line) + ": " + c.name + ": " + e.what(), 2);
            return;
        }
        if (!done) {
            // Counted after the call, so a command sees zeros the first time.
            progress_.frames += 1;
            // A frame without measured time counts as 1/60 second, so wait-seconds still comes to
            // an end when the clock stands still.
            progress_.seconds += Time::unscaledDeltaTime() > 0 ? Time::unscaledDeltaTime() : 1.0 / 60.0;
            return;
        }
        ++next_;
        // The next command starts counting from zero, even within this frame.
        progress_ = {};
    }
}

}  // namespace Engine
