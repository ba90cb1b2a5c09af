#pragma once
// A tween drives one value from its start to an end value over time; Sequence, derived
// from it, is a timeline of other tweens. Create them with Tween::To / Sequence::Create:
// both hand the new tween to the current TweenEngine, which drives every top-level tween;
// a tween put into a Sequence is driven (and owned) by that sequence instead.
// Keep a TweenHandle as long as you like: once the tween is killed every control on it is
// a no-op and IsActive() reads false. Finished tweens kill themselves. The settings chain
// by reference; shared_from_this() gives the handle back at the end of a chain.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/UpdateType.h"

namespace Engine {

class Tween;
class Sequence;
class TweenEngine;

/// Shared handle to a tween or sequence; safe to keep after the tween died.
using TweenHandle = std::shared_ptr<Tween>;
/// A tween callback (start, update, step, completion, kill).
using TweenCallback = std::function<void()>;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Creation
    /// A tween of the value behind `getter`/`setter` toward `endValue` over `duration`
    /// seconds. The start value is read when the tween starts (its first update after any
    /// delay), so tweens queued in a sequence start from where the previous one left the
    /// value. T is float, glm::vec2, glm::vec3, glm::vec4 (colours) or glm::quat (slerp,
    /// shortest arc). Throws InvalidArgumentError for an empty getter or setter or a
    /// negative duration, NullReferenceError when no TweenEngine is current.
    template <typename T>
    static TweenHandle To(std::function<std::type_identity_t<T>()> getter,
                          std::function<void(std::type_identity_t<T>)> setter, T endValue, float duration);
    /// A tween of Euler angles in degrees that turns each axis the short way: the change
    /// per axis is brought into [-180, 180] when the tween starts.
    static TweenHandle ToEulerAngles(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                                     glm::vec3 endDegrees, float duration);

    // Settings (each returns the tween, for chaining)
    /// String id used by the id-based controls of TweenEngine and by callers' own lookups.
    Tween& SetId(std::string id);
    /// Curve of a value tween; a sequence's timeline stays linear whatever is set here.
    Tween& SetEase(Ease ease);
    /// Seconds to wait before starting; ignored once the tween has started.
    Tween& SetDelay(float seconds);
    /// Number of loops (-1 forever; 0 counts as 1). Sequences only loop with Restart
    /// (NotSupportedError otherwise); a tween inside a sequence cannot loop forever
    /// (InvalidArgumentError).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    /// Which update drives this top-level tween.
    Tween& SetUpdate(UpdateType type);
    /// True: advance by unscaled time, so the tween runs on while the time scale is 0.
    Tween& SetUpdate(bool timeScaleIndependent);
    Tween& SetUpdate(UpdateType type, bool timeScaleIndependent);
    /// Ties the tween to an object's life: once the anchor reads dead the tween is killed
    /// silently at its next step, without calling its setter or any callback (OnKill
    /// included), since callbacks usually reach into the dead object.
    Tween& SetTarget(std::shared_ptr<LifeAnchor> target);
    /// An expired (or empty) weak anchor counts as an object already gone.
    Tween& SetTarget(const std::weak_ptr<LifeAnchor>& target);
    /// Runs a value tween backwards: from the given end value to the value read at start.
    /// Sequences throw NotSupportedError. No effect once the tween has started.
    virtual Tween& From();

    // Callbacks (each replaces the previous one of its kind)
    /// After any delay, the first time the tween plays.
    Tween& OnStart(TweenCallback callback);
    /// Every time the tween moved (after the setter ran).
    Tween& OnUpdate(TweenCallback callback);
    /// At the end of every loop, the last one included.
    Tween& OnStepComplete(TweenCallback callback);
    /// When the last loop ends (never for endless loops).
    Tween& OnComplete(TweenCallback callback);
    /// Exactly once when the tween dies: completed, killed through any control or killed
    /// after an exception. Not run when the target died (see SetTarget).
    Tween& OnKill(TweenCallback callback);

    // Controls (no-ops on a killed tween; inside a sequence the sequence decides when its
    // tweens move, so Play/Pause there have no effect)
    void Play();
    void Pause();
    /// Kills the tween. With `complete` it first jumps to its end so remaining callbacks
    /// (sequence callbacks, OnStepComplete, OnComplete) run; endless loops do not jump.
    void Kill(bool complete = false);
    /// Jumps to the end, running the callbacks on the way; a top-level tween then dies.
    /// No effect on endless loops.
    void Complete();

    // State
    /// False once killed.
    bool IsActive() const { return !killed_; }
    /// Active and not paused.
    bool IsPlaying() const { return !killed_ && playing_; }
    /// Started: the delay is over and the start value was read.
    bool HasStarted() const { return started_; }
    /// The last loop has ended.
    bool IsComplete() const { return completed_; }
    /// Inside a sequence (driven by it, not by the engine).
    bool IsNested() const { return nested_; }
    bool IsSequence() const { return isSequence_; }
    const std::string& GetId() const { return id_; }
    /// Whether a non-empty string id was set.
    bool HasId() const { return !id_.empty(); }
    Ease GetEase() const { return ease_; }
    float GetDelay() const { return static_cast<float>(delay_); }
    int GetLoops() const { return loops_; }
    LoopType GetLoopType() const { return loopType_; }
    UpdateType GetUpdateType() const { return updateType_; }
    bool IsTimeScaleIndependent() const { return independent_; }
    /// Seconds of one loop (for a sequence: of its laid-out timeline).
    float Duration() const { return static_cast<float>(duration_); }
    /// Delay plus all loops; infinity for endless loops.
    float FullDuration() const { return static_cast<float>(TotalDuration()); }
    /// Seconds played since creation, the delay included.
    float Elapsed() const { return static_cast<float>(elapsed_); }
    /// Loops finished so far.
    int CompletedLoops() const { return completedLoops_; }

protected:
    /// Reads the defaults of the current engine; throws NullReferenceError without one.
    Tween();
    /// Hands a new tween to the current engine.
    static TweenHandle Register(TweenHandle tween);

    /// Called once, when the delay is over and before OnStart: read start values.
    virtual void Startup() {}
    /// Shows the tween at `position` seconds into loop `loop` (0-based).
    virtual void Render(int loop, double position) = 0;
    /// A new loop begins after loop `loop - 1` ended (sequences rewind their content).
    virtual void BeginLoop(int /*loop*/) {}
    /// Back to the start of the first loop, without callbacks.
    virtual void RewindContent() {}
    /// Recomputes the timeline (sequences); value tweens have nothing to lay out.
    virtual void Layout() {}
    /// The tween died: kill what it owns.
    virtual void KillContent(bool /*runOnKill*/) {}
    /// Drops callbacks and captured state of a dead tween so cycles through handles go.
    virtual void Release();

    /// True when the last move was overtaken by a kill or a newer move.
    bool Interrupted(unsigned serial) const { return killed_ || moveSerial_ != serial; }
    unsigned MoveSerial() const { return moveSerial_; }

    std::string id_;
    Ease ease_ = Ease::Linear;
    double delay_ = 0.0;
    double duration_ = 0.0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    UpdateType updateType_ = UpdateType::Normal;
    bool independent_ = false;
    bool isSequence_ = false;

private:
    friend class Sequence;
    friend class TweenEngine;

    /// Moves a top-level tween `dt` seconds on.
    void Advance(double dt);
    /// Moves to `time` seconds after creation (delay included), running the callbacks of
    /// everything crossed on the way forward.
    void MoveTo(double time);
    /// Back to time 0 without callbacks; the start value stays as read.
    void Rewind();
    /// Marks the tween (and what it owns) dead; runs OnKill once when asked.
    void Die(bool runOnKill);
    double TotalDuration() const;
    bool TargetDied() const { return target_ && !target_->alive; }

    std::shared_ptr<LifeAnchor> target_;
    TweenCallback onStart_;
    TweenCallback onUpdate_;
    TweenCallback onStepComplete_;
    TweenCallback onComplete_;
    TweenCallback onKill_;

    double elapsed_ = 0.0;
    int completedLoops_ = 0;
    unsigned moveSerial_ = 0;
    bool playing_ = true;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool nested_ = false;
    Sequence* parent_ = nullptr;
};

}  // namespace Engine
