#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Exceptions.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenEngine.h"

namespace Engine {
namespace {

// Times that land within this of the end count as the end: sums of float durations
// laid out in a sequence do not subtract back exactly.
constexpr double EndSnap = 1e-9;

}  // namespace

Tween::Tween() {
    const TweenEngine& engine = TweenEngine::Current();
    ease_ = engine.defaultEase;
    updateType_ = engine.defaultUpdateType;
    independent_ = engine.defaultTimeScaleIndependent;
}

Tween::~Tween() = default;

TweenHandle Tween::Register(TweenHandle tween) {
    TweenEngine::Current().Add(tween);
    return tween;
}

// Settings

Tween& Tween::SetId(std::string id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (seconds < 0.0f || !std::isfinite(seconds))
        throw InvalidArgumentError("Tween '" + id_ + "': delay must be a finite number >= 0, got " +
                                   std::to_string(seconds));
    if (!started_) {
        delay_ = seconds;
        if (parent_) static_cast<Tween*>(parent_)->Layout();
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (loops < -1) loops = -1;
    if (loops == 0) loops = 1;
    if (isSequence_ && type != LoopType::Restart)
        throw NotSupportedError("Sequence '" + id_ + "': sequences only loop with LoopType::Restart");
    if (nested_ && loops < 0)
        throw InvalidArgumentError("Tween '" + id_ + "': a tween inside a sequence cannot loop forever");
    loops_ = loops;
    loopType_ = type;
    if (parent_) static_cast<Tween*>(parent_)->Layout();
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type) {
    updateType_ = type;
    return *this;
}

Tween& Tween::SetUpdate(bool timeScaleIndependent) {
    independent_ = timeScaleIndependent;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type, bool timeScaleIndependent) {
    updateType_ = type;
    independent_ = timeScaleIndependent;
    return *this;
}

Tween& Tween::SetTarget(std::shared_ptr<LifeAnchor> target) {
    target_ = std::move(target);
    return *this;
}

Tween& Tween::SetTarget(const std::weak_ptr<LifeAnchor>& target) {
    target_ = target.lock();
    // An anchor already gone means the object is gone: the tween must not touch it.
    if (!target_) target_ = std::make_shared<LifeAnchor>(LifeAnchor{false});
    return *this;
}

Tween& Tween::From() {
    throw NotSupportedError("Tween '" + id_ + "': From applies to value tweens only");
}

// Callbacks

Tween& Tween::OnStart(TweenCallback callback) {
    onStart_ = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(TweenCallback callback) {
    onUpdate_ = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(TweenCallback callback) {
    onStepComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
    onComplete_ = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(TweenCallback callback) {
    onKill_ = std::move(callback);
    return *this;
}

// Controls

void Tween::Play() {
    if (!killed_) playing_ = true;
}

void Tween::Pause() {
    if (!killed_) playing_ = false;
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete && !TargetDied()) Complete();
    if (!killed_) Die(!TargetDied());
}

void Tween::Complete() {
    if (killed_ || completed_ || loops_ < 0) return;
    MoveTo(TotalDuration());
}

// Stepping

double Tween::TotalDuration() const {
    if (duration_ <= 0.0) return delay_;
    if (loops_ < 0) return std::numeric_limits<double>::infinity();
    return delay_ + duration_ * loops_;
}

void Tween::Advance(double dt) {
    if (dt < 0.0) dt = 0.0;
    const double time = elapsed_ + dt;
    // The frame of almost every running tween: started, moving on inside its current loop
    // and short of its end, so there is nothing to announce, only the value to show. The
    // same as MoveTo's general path, without its checks for starts, loop ends and the end.
    if (started_ && !killed_ && !TargetDied() && duration_ > 0.0 && time > elapsed_) {
        const double loopStart = delay_ + completedLoops_ * duration_;
        const bool endless = loops_ < 0;
        if (time < loopStart + duration_ - EndSnap && (endless || time < TotalDuration() - EndSnap)) {
            const unsigned serial = ++moveSerial_;
            elapsed_ = time;
            const double position = time - loopStart;
            Render(completedLoops_, position < 0.0 ? 0.0 : position);
            if (Interrupted(serial)) return;
            if (onUpdate_) onUpdate_();
            return;
        }
    }
    MoveTo(time);
}

void Tween::MoveTo(double time) {
    if (killed_) return;
    if (TargetDied()) {
        Die(false);
        return;
    }
    const unsigned serial = ++moveSerial_;
    time = std::max(time, 0.0);

    bool justStarted = false;
    if (!started_) {
        if (time < delay_) {
            elapsed_ = time;
            return;
        }
        started_ = true;
        justStarted = true;
        Startup();
        if (onStart_) {
            onStart_();
            if (Interrupted(serial)) return;
        }
    }

    const double total = TotalDuration();
    if (time >= total - EndSnap) time = total;
    if (!justStarted && time == elapsed_) return;
    elapsed_ = time;

    // A zero-length tween finishes the moment it starts, whatever its loops.
    const bool finished = duration_ <= 0.0 || (loops_ >= 0 && time >= total);
    const int loopsToFinish = loops_ < 0 ? 1 : loops_;

    // Run out every loop crossed on the way, so each end is shown and announced in turn.
    // Counting loops up (rather than dividing) keeps the common case of staying inside the
    // same loop cheap.
    for (;;) {
        const bool crosses = finished ? completedLoops_ < loopsToFinish
                                      : time >= delay_ + (completedLoops_ + 1) * duration_;
        if (!crosses) break;
        Render(completedLoops_, duration_);
        if (Interrupted(serial)) return;
        ++completedLoops_;
        if (finished && completedLoops_ == loopsToFinish) break;
        if (onStepComplete_) {
            onStepComplete_();
            if (Interrupted(serial)) return;
        }
        BeginLoop(completedLoops_);
        if (Interrupted(serial)) return;
    }
    if (!finished) {
        const double position = time - delay_ - completedLoops_ * duration_;
        Render(completedLoops_, position < 0.0 ? 0.0 : position);
        if (Interrupted(serial)) return;
    }

    if (onUpdate_) {
        onUpdate_();
        if (Interrupted(serial)) return;
    }
    if (!finished) return;

    completed_ = true;
    if (onStepComplete_) {
        onStepComplete_();
        if (Interrupted(serial)) return;
    }
    if (onComplete_) {
        onComplete_();
        if (Interrupted(serial)) return;
    }
    if (!nested_) Die(true);
}

void Tween::Rewind() {
    if (killed_) return;
    if (TargetDied()) {
        Die(false);
        return;
    }
    ++moveSerial_;
    elapsed_ = 0.0;
    completedLoops_ = 0;
    completed_ = false;
    if (started_) RewindContent();
}

void Tween::Die(bool runOnKill) {
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    KillContent(runOnKill);
    if (runOnKill && onKill_) {
        // Moved out so that nothing can ever run it a second time.
        TweenCallback onKill = std::move(onKill_);
        onKill_ = nullptr;
        onKill();
    }
}

void Tween::Release() {
    onStart_ = nullptr;
    onUpdate_ = nullptr;
    onStepComplete_ = nullptr;
    onComplete_ = nullptr;
    onKill_ = nullptr;
    target_.reset();
    parent_ = nullptr;
}

}  // namespace Engine
