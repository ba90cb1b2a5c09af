/*
 * Keeps the process-wide settings and the quit request in one AppState, which the static accessors
 * read and write without a lock. Quit just records the request; a loop elsewhere has to poll
 * quitRequested and act on it.
 */
#include "engine/core/Application.h"

#include "engine/core/ProcessState.h"

namespace Engine {

namespace {
// The initialisers double as the reset state: the registration below assigns a fresh AppState and
// compares against one. The defaulted comparison takes in a new field by itself.
struct AppState {
    int targetFrameRate = 60;
    bool headless = true;
    bool debugOverlay = false;
    // Empty until the app chooses a data directory: tests and tools never write by accident.
    std::filesystem::path dataPath;
    std::filesystem::path assetsPath = "assets";
    bool quit = false;
    int exitCode = 0;
    std::string quitReason;
    bool operator==(const AppState&) const = default;
};
// Built on the first call, so it is ready even when another file's static initialiser asks first.
AppState& State() {
    static AppState s;
    return s;
}
const ProcessState::Registration registration{"Application", ProcessState::Layer::Engine, [] { State() = {}; },
                                              [] { return State() == AppState{}; }};
}  // namespace

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Application::debugOverlay() { return State().debugOverlay; }
void Application::SetDebugOverlay(bool on) { State().debugOverlay = on; }
bool Application::isHeadless() { return State().headless; }
void Application::SetHeadless(bool headless) { State().headless = headless; }
// Returns a reference to the live field, so a caller that keeps it sees later changes; copy the
// path to hold on to a value.
const std::filesystem::path& Application::persistentDataPath() { return State().dataPath; }
void Application::SetPersistentDataPath(const std::filesystem::path& path) { State().dataPath = path; }
const std::filesystem::path& Application::assetsPath() { return State().assetsPath; }
void Application::SetAssetsPath(const std::filesystem::path& path) { State().assetsPath = path; }
// A later call replaces the earlier code and reason.
void Application::Quit(int exitCode, const std::string& reason) {
    State().quit = true;
    State().exitCode = exitCode;
    State().quitReason = reason.empty() ? "quit requested" : reason;
}
const std::string& Application::quitReason() { return State().quitReason; }
bool Application::quitRequested() { return State().quit; }
int Application::exitCode() { return State().exitCode; }
void Application::ResetQuit() {
    State().quit = false;
    State().exitCode = 0;
    State().quitReason.clear();
}

}  // namespace Engine
