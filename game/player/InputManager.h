#pragma once
// Turns the pointer-held flag that the scene's pointer source (a SmartInput) publishes
// every frame into the edge events PointerDown and PointerUp and the per-frame
// PointerStay, and keeps the published horizontal and vertical values for anyone to poll.
// One in the main scene; the published values are process-wide (reset between tests by
// GameContext). Its two states live in this file.
#include <memory>
#include <string>

#include "framework/core/Base.h"
#include "framework/utils/StateMachine.h"
#include "game/ContextStatic.h"

namespace Vandrel {

class InputManager;

/// Base of the input states; the host is the owning manager.
class InputManagerState {
public:
    explicit InputManagerState(InputManager& owner) : host(owner) {}
    virtual ~InputManagerState() = default;
    virtual void OnEnter() {}
    virtual void OnExit() {}
    virtual void OnUpdate() {}

protected:
    InputManager& host;
};

/// Released: a press seen this frame raises PointerDown.
class InputManagerStatePointerUp : public InputManagerState {
public:
    using InputManagerState::InputManagerState;
    void OnUpdate() override;
};

/// Held: PointerStay every frame it is still held, PointerUp when it is released.
class InputManagerStatePointerStay : public InputManagerState {
public:
    using InputManagerState::InputManagerState;
    void OnUpdate() override;
};

class InputManager : public Korvask::Core::Base {
public:
    InputManager();
    ~InputManager() override;
    std::string TypeName() const override { return "InputManager"; }

    // Published values
    static bool IsPointerDown() { return isPointerDown; }
    static float GetHorizontal() { return horizontal; }
    static float GetVertical() { return vertical; }
    /// Each stores the value and returns it.
    static bool SetIsPointerDown(bool value) { return isPointerDown = value; }
    static float SetHorizontal(float value) { return horizontal = value; }
    static float SetVertical(float value) { return vertical = value; }

    /// Switches state; a change to the current state does nothing.
    void ChangeState(InputManagerState* state);
    InputManagerState* GetCurrentState() const { return stateMachine.Current(); }
    InputManagerStatePointerUp* StatePointerUp() const { return statePointerUp.get(); }
    InputManagerStatePointerStay* StatePointerStay() const { return statePointerStay.get(); }

    /// Creates both states and starts released.
    void Awake() override;
    /// After every Update, so the pointer source has published this frame's values and a
    /// press is seen in the frame it happened, even a press of a single frame.
    void LateUpdate() override;

private:
    Korvask::Utils::StateMachine<InputManagerState> stateMachine;
    std::unique_ptr<InputManagerStatePointerUp> statePointerUp;
    std::unique_ptr<InputManagerStatePointerStay> statePointerStay;

    static inline ContextStatic<bool> isPointerDown{"InputManager.isPointerDown"};
    static inline ContextStatic<float> horizontal{"InputManager.horizontal"};
    static inline ContextStatic<float> vertical{"InputManager.vertical"};
};

}  // namespace Vandrel
