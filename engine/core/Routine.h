#pragma once
// A delayed per-frame routine (what a coroutine is in bigger engines): a step function
// run once per frame after Update until it says it is done. The handle stays valid
// after the routine ends; stopping an ended routine does nothing.
#include <functional>
#include <memory>

namespace Engine {

class Component;

struct RoutineState {
    std::function<bool()> step;
    Component* owner = nullptr;
    bool running = true;
};

class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}

    /// True while the routine has steps left and was not stopped.
    bool IsRunning() const { return state_ && state_->running; }
    /// Ends the routine without running further steps.
    void Stop() {
        if (state_) state_->running = false;
    }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

}  // namespace Engine
