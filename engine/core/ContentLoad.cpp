#include "engine/core/ContentLoad.h"

#include <spdlog/spdlog.h>

#include <set>

#include "engine/core/Application.h"
#include "engine/core/ProcessState.h"

namespace Engine {

namespace {

struct LoadState {
    int depth = 0;
    std::string fault;
    /// Callback errors already logged: one that repeats at every frame is logged once.
    std::set<std::string> logged;
};

LoadState& State() {
    static LoadState state;
    return state;
}

// The depth is kept by the loads themselves (a ContentLoad on the stack); at a reset none runs.
const ProcessState::Registration registration{"ContentLoad", ProcessState::Layer::Engine, [] { ContentLoad::Reset(); },
                                              [] {
                                                  const LoadState& s = State();
                                                  return s.depth == 0 && s.fault.empty() && s.logged.empty();
                                              }};

// Enough distinct errors for any run worth reading; past it they are logged again.
constexpr size_t kRememberedErrors = 256;

}  // namespace

ContentLoad::ContentLoad() { ++State().depth; }
ContentLoad::~ContentLoad() { --State().depth; }

bool ContentLoad::active() { return State().depth > 0; }

void ContentLoad::Fail(const std::string& line) {
    LoadState& state = State();
    if (!state.fault.empty()) return;
    state.fault = line.empty() ? "content could not be loaded" : line;
    spdlog::debug("Content fault: {}", state.fault);
    Application::Quit(2, "content fault");
}

void ContentLoad::Restate(const std::string& line) {
    LoadState& state = State();
    if (state.fault.empty() || line.empty()) return;
    spdlog::debug("Content fault, restated: {}", line);
    state.fault = line;
}

bool ContentLoad::failed() { return !State().fault.empty(); }

const std::string& ContentLoad::fault() { return State().fault; }

void ContentLoad::Reset() {
    State().fault.clear();
    State().logged.clear();
}

void LogCallbackException(const std::string& line, const std::string& located) {
    LoadState& state = State();
    if (ContentLoad::active() && state.fault.empty()) {
        ContentLoad::Fail(located.empty() ? line : located);
        return;
    }
    if (!state.fault.empty()) {
        spdlog::debug("After the content fault: {}", line);
        return;
    }
    if (state.logged.count(line)) {
        spdlog::debug("Again: {}", line);
        return;
    }
    if (state.logged.size() < kRememberedErrors) state.logged.insert(line);
    spdlog::error("{}", line);
}

}  // namespace Engine
