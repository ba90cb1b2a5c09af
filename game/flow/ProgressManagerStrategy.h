#pragma once
// How level progress (0..1) is measured. ProgressManager owns the active strategy and
// forwards its own creation, destruction and frames to it.
namespace Vandrel {

class ProgressManagerStrategy {
public:
    virtual ~ProgressManagerStrategy() = default;

    /// Once, right after the strategy was created.
    virtual void OnInit() = 0;
    /// After OnInit: add the strategy's event handlers.
    virtual void OnSubscribe() = 0;
    /// When the manager is destroyed: remove them.
    virtual void OnUnsubscribe() = 0;
    /// Every frame.
    virtual void OnUpdate() = 0;
    /// The current progress, 0 at the start of the level and 1 at its end.
    virtual float GetProgress() = 0;
};

}  // namespace Vandrel
