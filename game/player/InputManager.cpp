/*
 * Each LateUpdate asks the current state to compare the published pointer flag with what it stands
 * for, raise one event if needed and switch when the flag has flipped.
 */
#include "game/player/InputManager.h"

#include "framework/events/Events.h"

namespace Vandrel {

using Korvask::Events;

InputManager::InputManager() = default;
InputManager::~InputManager() = default;

void InputManager::Awake() {
    statePointerUp = std::make_unique<InputManagerStatePointerUp>(*this);
    statePointerStay = std::make_unique<InputManagerStatePointerStay>(*this);
    ChangeState(statePointerUp.get());
}

void InputManager::LateUpdate() {
    if (InputManagerState* state = stateMachine.Current()) state->OnUpdate();
}

void InputManager::ChangeState(InputManagerState* state) {
    stateMachine.ChangeState(state);
}

void InputManagerStatePointerUp::OnUpdate() {
    if (!InputManager::IsPointerDown()) return;
    Events::PointerDown.Call();
    host.ChangeState(host.StatePointerStay());
}

void InputManagerStatePointerStay::OnUpdate() {
    if (InputManager::IsPointerDown()) {
        // Flag held for three frames: PointerDown, PointerStay, PointerStay, then PointerUp on the
        // first released frame.
        Events::PointerStay.Call();
        return;
    }
    Events::PointerUp.Call();
    host.ChangeState(host.StatePointerUp());
}

}  // namespace Vandrel
