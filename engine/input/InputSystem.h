#pragma once
// Turns mouse and touch reports from the platform's input source, and input injected by
// scripts and tests, into one queue of pointer happenings. At the start of each frame the queue is applied to
// the polled state (Input) and handed to the UI's pointer routing, so a scripted press
// is indistinguishable from a finger. Owned by the Runtime (rt.AddSubsystem<InputSystem>()).
#include <array>
#include <set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Subsystem.h"
#include "engine/input/DevicePointer.h"
#include "engine/input/PointerInput.h"

namespace Engine {

class InputSystem : public Subsystem {
public:
    static constexpr int ButtonCount = 3;

    /// After the script runner, before pointer routing.
    static constexpr FramePhase kPhase = FramePhase::Input;
    bool RunsWhilePaused() const override { return true; }
    void OnFrameStart() override;

    // Feeding
    /// Queues what the platform saw a mouse or finger do. Only the first finger down
    /// drives the pointer; later fingers only count in touchCount.
    void HandleDevice(const DevicePointer& report);
    /// Scripted finger: goes down at a pixel.
    void InjectPress(const glm::vec2& pixels);
    /// Scripted finger: moves to a pixel.
    void InjectMove(const glm::vec2& pixels);
    /// Scripted finger: lifts where it is.
    void InjectRelease();
    /// Queues any happening directly (`scripted` ones count as a finger in touchCount).
    void Enqueue(const PointerInput& input, bool scripted = false);
    /// Whether the primary pointer is held once everything queued so far is applied.
    bool queuedHeld() const { return queuedHeld_; }
    /// Where the primary pointer is once everything queued so far is applied.
    glm::vec2 queuedPosition() const { return queuedPosition_; }

    // This frame
    /// The primary-button happenings applied this frame, in order (what UI routing sees).
    const std::vector<PointerInput>& pointerEvents() const { return frameEvents_; }
    bool GetButton(int button) const;
    bool GetButtonDown(int button) const;
    bool GetButtonUp(int button) const;
    glm::vec2 position() const { return position_; }
    /// Fingers on the screen (scripted input counts as one while pressed).
    int touchCount() const { return static_cast<int>(fingers_.size()) + (scriptTouch_ ? 1 : 0); }

private:
    struct Queued {
        PointerInput input;
        bool scripted = false;
    };
    void Apply(const Queued& queued);

    std::vector<Queued> queue_;
    std::vector<PointerInput> frameEvents_;
    std::array<bool, ButtonCount> held_{};
    std::array<bool, ButtonCount> down_{};
    std::array<bool, ButtonCount> up_{};
    glm::vec2 position_{0.0f};
    bool queuedHeld_ = false;
    glm::vec2 queuedPosition_{0.0f};
    // Touch bookkeeping
    std::set<long long> fingers_;
    long long primaryFinger_ = -1;
    bool hasPrimaryFinger_ = false;
    bool scriptTouch_ = false;
};

}  // namespace Engine
