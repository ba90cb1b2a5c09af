#pragma once
// A timeline of tweens, intervals and callbacks, itself a tween (so sequences nest, loop
// and are killed like any tween). Created by Sequence::Create, which hands it to the
// current TweenEngine. The sequence owns and drives every tween put into it; those tweens
// leave the engine's top-level list. Fill it before its first update: a started sequence
// is locked. Its tweens start (read their start values) when the timeline reaches them.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace Engine {

class Sequence;
/// Shared handle to a sequence.
using SequenceHandle = std::shared_ptr<Sequence>;

class Sequence final : public Tween {
public:
    /// A new, empty sequence playing on the current engine; throws NullReferenceError
    /// when no TweenEngine is current.
    static SequenceHandle Create();

    // Building (before the first update; NotSupportedError afterwards). A tween can go into
    // one sequence only, before it has started, and not loop forever (InvalidArgumentError).
    /// Adds `tween` at the end of the timeline.
    Sequence& Append(TweenHandle tween);
    /// Adds `tween` at the start time of the last appended or inserted tween, so both run
    /// together; the timeline grows only if it ends later.
    Sequence& Join(TweenHandle tween);
    /// Adds `tween` at `time` seconds into the timeline.
    Sequence& Insert(float time, TweenHandle tween);
    /// Waits `seconds` at the end of the timeline.
    Sequence& AppendInterval(float seconds);
    /// Waits `seconds` before everything already added (which moves later by as much).
    Sequence& PrependInterval(float seconds);
    /// Calls `callback` when the timeline reaches its current end.
    Sequence& AppendCallback(TweenCallback callback);
    /// Calls `callback` when the timeline reaches `time`.
    Sequence& InsertCallback(float time, TweenCallback callback);

    /// Sequences cannot play backwards: always throws NotSupportedError.
    Tween& From() override;

    /// Tweens, intervals and callbacks added so far.
    std::size_t ElementCount() const { return items_.size(); }

protected:
    void Startup() override;
    void Render(int loop, double position) override;
    void BeginLoop(int loop) override;
    void RewindContent() override;
    void Layout() override;
    void KillContent(bool runOnKill) override;
    void Release() override;

private:
    Sequence();

    enum class Kind { Append, Join, Insert, Interval, Prepend, Callback, InsertCallback };
    struct Item {
        Kind kind;
        TweenHandle tween;
        TweenCallback callback;
        double time = 0.0;   // interval length or requested insert time
        double start = 0.0;  // laid-out start on the timeline
        bool fired = false;  // callbacks: already called in this loop
    };

    Sequence& Add(Kind kind, TweenHandle tween, TweenCallback callback, double time);
    void Adopt(const TweenHandle& tween);
    void RewindItems();

    std::vector<Item> items_;         // in the order they were added
    std::vector<std::size_t> order_;  // tweens and callbacks by start time
    bool locked_ = false;
};

}  // namespace Engine
