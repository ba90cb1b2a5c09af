#pragma once
// The current state of a host's state machine and the one rule for changing it, shared by
// every host (plunger, enemy, body part, player, tutorial...): ChangeState runs the old
// state's OnExit, switches, and runs the new state's OnEnter; a change to the current
// state does nothing. The host owns its states (one of each, made with the host and
// reused) and keeps a StateMachine member; the machine only points at them.
namespace Korvask::Utils {

template <class State>
class StateMachine {
public:
    /// The state now, or null before the first change.
    State* Current() const noexcept { return current_; }
    /// The state before the last change, or null.
    State* Previous() const noexcept { return previous_; }
    /// Whether `state` is the current one.
    bool Is(const State* state) const noexcept { return current_ == state; }

    /// Exit, switch, enter; false (and nothing run) when `next` is already current. A
    /// null `next` leaves the machine without a state (only the old one's OnExit runs).
    bool ChangeState(State* next) {
        if (next == current_) return false;
        if (current_) current_->OnExit();
        previous_ = current_;
        current_ = next;
        if (next) next->OnEnter();
        return true;
    }

private:
    State* current_ = nullptr;
    State* previous_ = nullptr;
};

}  // namespace Korvask::Utils
