// Seeded robustness runs of the plunger executable, each case a fresh process:
//
//   FuzzRunner content SEED CASES PLUNGER ASSETS   the game's content, one file mutated per
//                                                  case (cut short, a value of the wrong kind,
//                                                  a field removed, a reference or template
//                                                  path that names nothing, deep nesting, a
//                                                  path leaving the folder, garbage bytes; an
//                                                  image cut short or garbled); each case is
//                                                  run and given to --check-content
//   FuzzRunner script SEED CASES PLUNGER ASSETS    random scripts made of real commands with
//                                                  good and bad arguments
//
// Every case must end by itself with code 0, or with code 2 and exactly one line on
// standard error; never a signal, a hang or another code. A refused content case names
// its file ("plunger: content error: file: ..."), and --check-content refused it too with
// that same line: content the check passes is content the game starts with. The same seed gives the same
// cases, and a failing case is printed with what it did, so it can be replayed.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// How one child process ended. `code` stays -1 unless the child exited by itself, and `signal` has
// meaning only with `signaled`. A run killed at the deadline normally has both `timedOut` and
// `signaled` set.
struct Outcome {
    bool signaled = false;
    bool timedOut = false;
    int code = -1;
    int signal = 0;
    std::string err;
};

/// Runs `args` with standard output discarded and standard error captured, killed after
/// `seconds`.
Outcome Run(const std::vector<std::string>& args, int seconds) {
    int errPipe[2];
    // Without a pipe no child is started, and the default outcome with code -1 is judged a
    // failure.
    if (pipe(errPipe) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(errPipe[0]);
        std::vector<char*> argv;
        // The pointers refer to the strings in `args`, which stay alive in the child until execv
        // replaces it. The cast is there because execv takes pointers to non-const char.
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves the buffers copied from the parent
        // unflushed, so no output appears twice, and Judge reports 127 as a bad exit code.
        _exit(127);
    }
    // The parent only reads. Keeping this end open would use up one more descriptor with every
    // case.
    close(errPipe[1]);
    // A blocking read would wait on a silent child and the deadline would never be checked.
    // Non-blocking, read returns -1 when the pipe is empty and the loop goes on.
    fcntl(errPipe[0], F_SETFL, O_NONBLOCK);
    Outcome out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    char buffer[4096];
    while (true) {
        // Emptied on every pass, because a child that fills the pipe would block in its write and
        // look like a hang.
        for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;) out.err.append(buffer, static_cast<size_t>(n));
        // WNOHANG returns 0 while the child still runs, so this polls without waiting.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Waits for the killed child so that no zombie stays behind, and fills `status` for
            // the decoding below.
            waitpid(child, &status, 0);
            out.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The child may have written between the last read and its exit. Those bytes are still in the
    // pipe, and the one-line check needs them.
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) > 0;) out.err.append(buffer, static_cast<size_t>(n));
    close(errPipe[0]);
    if (WIFSIGNALED(status)) {
        out.signaled = true;
        out.signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        out.code = WEXITSTATUS(status);
    }
    return out;
}

/// What is wrong with an outcome, or "" when it is one the game may give: 0, or 2 with
/// one line (and, where a script may wait for an event that never comes, its time-out
/// code 3 with one line).
std::string Judge(const Outcome& o, bool timeoutAllowed) {
    // Tested before the signal, since the runner's own SIGKILL would otherwise be reported as a
    // crash of the game.
    if (o.timedOut) return "did not end in time";
    if (o.signaled) return "killed by signal " + std::to_string(o.signal);
    if (o.code == 0) return "";
    if (o.code != 2 && !(timeoutAllowed && o.code == 3)) return "exit code " + std::to_string(o.code);
    // Trailing newlines do not count: "bad file\n" is one line and passes, while "a\nb\n" keeps an
    // inner newline and fails.
    std::string text = o.err;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty()) return "exit code 2 without a message";
    if (text.find('\n') != std::string::npos) return "exit code 2 with more than one line";
    return "";
}

// Binary mode keeps the bytes as they are, so cut positions are true byte offsets. A file that
// can't be opened reads as an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of its statement, so the text is handed to the system
// before a child process opens the file.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// --- Content mutations --------------------------------------------------------------

/// Every value in the document, with a way to reach it again after copying.
void CollectPointers(const json& value, const json::json_pointer& at, std::vector<json::json_pointer>& out) {
    // A value is listed before its children, the root first with an empty pointer. {"a":[1,2]}
    // gives "", "/a", "/a/0" and "/a/1".
    out.push_back(at);
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) CollectPointers(*it, at / it.key(), out);
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) CollectPointers(value[i], at / i, out);
    }
}

// Pointers of the values that `pick` accepts, in document order. `pick` gets the root too, so a
// caller that needs a parent or a key must reject the empty pointer.
template <class Pick>
std::vector<json::json_pointer> Where(const json& doc, Pick&& pick) {
    std::vector<json::json_pointer> all, chosen;
    CollectPointers(doc, json::json_pointer(), all);
    for (const auto& p : all)
        if (pick(p, doc.at(p))) chosen.push_back(p);
    return chosen;
}

json OtherKind(const json& value, std::mt19937& rng) {
    const std::vector<json> kinds{json(42), json(-1.5), json("text"), json(true), json(nullptr), json::array({1, 2}),
                                  json::object({{"x", 1}}), json(1e300)};
    json pick;
    // Draws again until the JSON type differs from the old value's. The list holds several types,
    // so some entry always fits. The number of draws varies, but it follows from the seed.
    do pick = kinds[rng() % kinds.size()];
    while (pick.type() == value.type());
    return pick;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

/// Mutates `text` (the file `rel` of the copy at `root`); returns what was done.
std::string Mutate(const fs::path& root, const std::string& rel, std::mt19937& rng) {
    const fs::path file = root / rel;
    const std::string text = Read(file);
    json doc = json::parse(text, nullptr, false);
    // An image can only be cut, garbled or linked away.
    static const int kImageKinds[] = {0, 6, 7};
    const int kind = EndsWith(rel, ".json") ? static_cast<int>(rng() % 8) : kImageKinds[rng() % 3];
    auto any = [&](auto&& pick) -> std::optional<json::json_pointer> {
        auto places = Where(doc, pick);
        if (places.empty()) return std::nullopt;
        return places[rng() % places.size()];
    };
    switch (kind) {
        case 0: {
            const size_t cut = text.empty() ? 0 : rng() % text.size();
            Write(file, text.substr(0, cut));
            return "cut " + rel + " at byte " + std::to_string(cut);
        }
        case 1:
            if (auto p = any([](const json::json_pointer& at, const json&) { return !at.empty(); })) {
                doc[*p] = OtherKind(doc[*p], rng);
                Write(file, doc.dump());
                return "wrong kind at " + rel + " " + p->to_string();
            }
            break;
        case 2:
            if (auto p = any([](const json::json_pointer& at, const json&) {
                    return !at.empty();
                })) {
                json& parent = doc[p->parent_pointer()];
                if (parent.is_object()) parent.erase(p->back());
                else if (parent.is_array()) parent.erase(static_cast<size_t>(std::stoul(p->back())));
                Write(file, doc.dump());
                return "removed " + rel + " " + p->to_string();
            }
            break;
        case 3:
            if (auto p = any([](const json::json_pointer& at, const json& v) {
                    return v.is_string() && !at.empty() && (at.back() == "ref" || at.back() == "prefab" || EndsWith(v.get<std::string>(), ".json"));
                })) {
                doc[*p] = rng() % 2 ? "No/Such/Object" : "prefabs/NoSuchTemplate.json";
                Write(file, doc.dump());
                return "bad reference at " + rel + " " + p->to_string();
            }
            break;
        case 4:
            if (auto p = any([](const json::json_pointer& at, const json&) { return !at.empty(); })) {
                std::string deep(5000, '[');
                deep += doc[*p].dump();
                deep += std::string(5000, ']');
                std::string out = doc.dump();
                const std::string placeholder = "\"@@deep@@\"";
                doc[*p] = "@@deep@@";
                out = doc.dump();
                out.replace(out.find(placeholder), placeholder.size(), deep);
                Write(file, out);
                return "nested 5000 deep at " + rel + " " + p->to_string();
            }
            break;
        case 5:
            if (auto p = any([](const json::json_pointer&, const json& v) {
                    return v.is_string() && (EndsWith(v.get<std::string>(), ".png") || EndsWith(v.get<std::string>(), ".json"));
                })) {
                const char* outside[] = {"../../outside.png", "/etc/passwd", "ui/../../../../etc/hostname",
                                         "prefabs/../../prefabs/Coin.json"};
                doc[*p] = outside[rng() % std::size(outside)];
                Write(file, doc.dump());
                return "path " + doc[*p].get<std::string>() + " at " + rel + " " + p->to_string();
            }
            break;
        case 6: {
            std::string garbage(64 + rng() % 512, '\0');
            for (char& c : garbage) c = static_cast<char>(rng() & 0xff);
            Write(file, garbage);
            return "garbage bytes in " + rel;
        }
        default: {
            // A link to something outside in place of the file.
            fs::remove(file);
            fs::create_symlink(rng() % 2 ? "/etc/passwd" : "/dev/zero", file);
            return "link to outside as " + rel;
        }
    }
    Write(file, "");
    return "emptied " + rel;
}

/// What is wrong with a content case's run beside the content check's answer, or "".
std::string JudgeAgainstCheck(const Outcome& run, const std::string& plunger, const fs::path& assets) {
    static const std::string prefix = "plunger: content error: ";
    static const std::regex named("[A-Za-z0-9_./-]+\\.(json|png|ttf): .+");
    std::string line = run.err;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (run.code == 2) {
        if (line.rfind(prefix, 0) != 0) return "a refusal that is not a content error";
        line = line.substr(prefix.size());
        if (!std::regex_match(line, named)) return "a refusal that names no file";
    }
    const Outcome check = Run({plunger, "--check-content", "--assets", assets.string()}, 120);
    if (check.timedOut || check.signaled || (check.code != 0 && check.code != 2))
        return "--check-content: " + Judge(check, false);
    if (run.code == 2 && check.code == 0) return "--check-content passed content the game refused";
    if (run.code == 2 && ("\n" + check.err).find("\n" + line + "\n") == std::string::npos)
        return "--check-content did not say the run's line; it said:\n" + check.err.substr(0, 600);
    return "";
}

int Content(unsigned seed, int cases, const std::string& plunger, const fs::path& assets) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(assets))
        if (e.is_regular_file() && (e.path().extension() == ".json" || e.path().extension() == ".png"))
            files.push_back(e.path().lexically_relative(assets).generic_string());
    std::sort(files.begin(), files.end());
    const fs::path work = fs::temp_directory_path() / ("plunger-mutation-" + std::to_string(getpid()));
    int failures = 0, refused = 0;
    for (int i = 0; i < cases; ++i) {
        std::mt19937 rng(seed * 7919u + static_cast<unsigned>(i));
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(assets, work / "assets", fs::copy_options::recursive);
        const std::string rel = files[rng() % files.size()];
        const std::string what = Mutate(work / "assets", rel, rng);
        const Outcome o = Run({plunger, "--headless", "--frames", "120", "--seed", "1", "--assets",
                               (work / "assets").string(), "--data-dir", (work / "data").string()},
                              120);
        std::string fault = Judge(o, false);
        if (fault.empty()) fault = JudgeAgainstCheck(o, plunger, work / "assets");
        refused += o.code == 2 ? 1 : 0;
        if (getenv("FUZZ_VERBOSE")) std::cout << "case " << i << " (" << what << "): " << o.code << " " << o.err;
        if (!fault.empty()) {
            ++failures;
            std::cout << "FAIL case " << i << " (" << what << "): " << fault << "\n" << o.err.substr(0, 600) << "\n";
        }
    }
    fs::remove_all(work);
    std::cout << cases << " mutated contents (" << refused << " refused, " << cases - refused - failures
              << " played), " << failures << " failure(s)\n";
    return failures == 0 ? 0 : 1;
}

// --- Scripts ------------------------------------------------------------------------

std::string Word(std::mt19937& rng) {
    // Arguments at the edges of what a command may expect: signs, fractions, non-finite and
    // oversized numbers, real and unknown names, control characters, bytes that are not UTF-8, an
    // empty word and a very long one.
    static const std::vector<std::string> words{
        "0", "1", "-1", "30", "270", "480", "1.5", "-0.5", "nan", "inf", "-inf", "1e999", "2147483648", "0x10",
        "abc", "", "PlayButton", "Head", "GameStarted", "StageCleared", "NoSuchEvent", "timeout", "watch", "skip",
        "rewarded", "interstitial", "show", "no-fill", "fail-display", "\x1b[2J", "\x07", "caf\xc3\xa9", "\xff\xfe",
        std::string(5000, 'x')};
    return words[rng() % words.size()];
}

// One script line without its line ending; Script adds that.
std::string ScriptLine(std::mt19937& rng) {
    // Mostly plausible lines, so that runs get going and commands meet the game in every
    // state; one line in eight is anything at all.
    const std::vector<std::function<std::string()>> plausible{
        [&] { return "wait " + std::to_string(rng() % 40); },
        [&] { return "wait-seconds 0." + std::to_string(rng() % 10); },
        [&] { return "tap " + std::to_string(rng() % 600) + " " + std::to_string(rng() % 1000); },
        [&] { return std::string("tap-ui ") + (rng() % 2 ? "PlayButton" : "NextButton"); },
        [&] { return std::string("tap-world ") + (rng() % 2 ? "Head" : "Barrel"); },
        [&] { return "press " + std::to_string(rng() % 540) + " " + std::to_string(rng() % 960); },
        [&] { return "drag " + std::to_string(static_cast<int>(rng() % 200) - 100) + " 10 " + std::to_string(1 + rng() % 5); },
        [&] { return std::string("release"); },
        [&] { return std::string(rng() % 2 ? "raise PlayButtonPressed" : "raise RequestForceReset"); },
        [&] { return std::string("until GameStarted timeout 1000"); },
        [&] { return std::string(rng() % 2 ? "ads rewarded watch" : "ads interstitial no-fill"); },
        [&] { return std::string("# a comment"); },
        [&] { return std::string(rng() % 2 ? "quit" : "quit 0"); },
    };
    // Seven draws in eight take a plausible line; a remainder of 0 falls through to the mixed
    // ones.
    if (rng() % 8) return plausible[rng() % plausible.size()]();
    static const std::vector<std::string> commands{
        "wait", "wait-seconds", "raise", "until", "press", "drag", "release", "tap", "tap-ui", "tap-world", "ads",
        "screenshot", "quit", "bogus", ""};
    std::string line = commands[rng() % commands.size()];
    // Zero to three words follow, whether or not the command takes any, so missing and surplus
    // arguments both occur. An empty command still gets its words, which gives a line starting
    // with a space.
    const int words = static_cast<int>(rng() % 4);
    for (int w = 0; w < words; ++w) line += " " + Word(rng);
    return line;
}

int Script(unsigned seed, int cases, const std::string& plunger, const fs::path& assets) {
    const fs::path work = fs::temp_directory_path() / ("plunger-script-fuzz-" + std::to_string(getpid()));
    fs::create_directories(work);
    int failures = 0, refused = 0;
    for (int i = 0; i < cases; ++i) {
        // Another multiplier than in Content, on the same principle: seed 2, case 3 starts from
        // 209461.
        std::mt19937 rng(seed * 104729u + static_cast<unsigned>(i));
        std::string script;
        const int lines = static_cast<int>(rng() % 12);  // none at all, too
        // About one line in nine ends in CRLF, so both line endings are mixed within a script.
        for (int l = 0; l < lines; ++l) script += ScriptLine(rng) + (rng() % 9 ? "\n" : "\r\n");
        Write(work / "script.txt", script);
        const Outcome o = Run({plunger, "--headless", "--frames", "900", "--seed", "1", "--assets", assets.string(),
                               "--data-dir", (work / "data").string(), "--script", (work / "script.txt").string()},
                              120);
        // A script can wait for an event that never comes, so code 3 is accepted here, still with
        // exactly one line of message.
        const std::string fault = Judge(o, true);
        refused += o.code == 2 ? 1 : 0;
        if (!fault.empty()) {
            ++failures;
            // The whole script is printed, so a failing case can be rerun by hand without the
            // fuzzer.
            std::cout << "FAIL case " << i << ": " << fault << "\n--- script:\n" << script << "--- stderr:\n"
                      << o.err.substr(0, 600) << "\n";
        }
    }
    fs::remove_all(work);
    std::cout << cases << " fuzzed scripts (" << refused << " refused, " << cases - refused - failures
              << " played), " << failures << " failure(s)\n";
    // Any failing case makes the runner return 1; 2 is left for wrong usage in main.
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Five arguments plus the program name.
    if (argc != 6) {
        std::cerr << "usage: FuzzRunner content|script SEED CASES PLUNGER ASSETS\n";
        return 2;
    }
    const std::string mode = argv[1];
    const auto seed = static_cast<unsigned>(std::stoul(argv[2]));
    const int cases = std::stoi(argv[3]);
    // execv does not search PATH, so a bare name means a file in the current folder.
    const std::string plunger = fs::absolute(argv[4]).string();
    const fs::path assets = fs::absolute(argv[5]);
    if (mode == "content") return Content(seed, cases, plunger, assets);
    if (mode == "script") return Script(seed, cases, plunger, assets);
    std::cerr << "unknown mode " << mode << "\n";
    return 2;
}
