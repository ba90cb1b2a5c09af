/*
 * Keeps the game clock in one shared state, whose readers answer with fixed-step values while a
 * fixed step is running.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/ProcessState.h"

namespace Engine {

// Built on first use, so the registration below can reach it whatever the order of static
// initialisation.
Time::State& Time::state() {
    static State s;
    return s;
}

namespace {
// Hands over one function that resets the clock and one that checks it equals a fresh state.
const ProcessState::Registration registration{"Time", ProcessState::Layer::Engine, [] { Time::state() = {}; },
                                              [] { return Time::state() == Time::State{}; }};
}  // namespace

float Time::deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
// Zero or negative steps are raised to 0.0001 seconds.
void Time::SetFixedDeltaTime(float seconds) { state().fixedDeltaTime = std::max(seconds, 1e-4f); }
float Time::timeScale() { return state().timeScale; }
void Time::SetTimeScale(float scale) { state().timeScale = std::max(0.0f, scale); }
float Time::time() { return static_cast<float>(state().inFixedStep ? state().fixedTime : state().time); }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
int Time::frameCount() { return state().frameCount; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }

}  // namespace Engine
