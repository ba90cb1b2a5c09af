/*
 * Builds a timeline out of recorded items and plays it by moving the tweens it holds. Add checks
 * and stores each item, then Layout works out start times, the total duration_ and a play order
 * sorted by start. The first step that gets past the delay calls Startup, which lays out once more
 * and locks the timeline. From then on MoveTo in the base class calls Render with a position
 * inside the current loop, and Render passes local times to the tweens. Between loops the items
 * are rewound rather than rebuilt.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Exceptions.h"

namespace Engine {

Sequence::Sequence() {
    isSequence_ = true;
    // A sequence's timeline is always linear; its tweens carry their own curves.
    ease_ = Ease::Linear;
}

SequenceHandle Sequence::Create() {
    // The constructor is private, so std::make_shared could not call it.
    SequenceHandle sequence(new Sequence());
    Register(sequence);
    return sequence;
}

// Building

Sequence& Sequence::Append(TweenHandle tween) { return Add(Kind::Append, std::move(tween), nullptr, 0.0); }

// Before any tween was appended or inserted the remembered start is 0, so a first Join begins at
// 0.
Sequence& Sequence::Join(TweenHandle tween) { return Add(Kind::Join, std::move(tween), nullptr, 0.0); }

Sequence& Sequence::Insert(float time, TweenHandle tween) {
    return Add(Kind::Insert, std::move(tween), nullptr, time);
}

Sequence& Sequence::AppendInterval(float seconds) { return Add(Kind::Interval, nullptr, nullptr, seconds); }

Sequence& Sequence::PrependInterval(float seconds) { return Add(Kind::Prepend, nullptr, nullptr, seconds); }

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    return Add(Kind::Callback, nullptr, std::move(callback), 0.0);
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
    return Add(Kind::InsertCallback, nullptr, std::move(callback), time);
}

Tween& Sequence::From() { throw NotSupportedError("Sequence '" + id_ + "': sequences cannot play From"); }

Sequence& Sequence::Add(Kind kind, TweenHandle tween, TweenCallback callback, double time) {
    if (IsActive() && (started_ || locked_))
        throw NotSupportedError("Sequence '" + id_ + "': cannot add to a sequence that has already started");
    // This comes before the argument checks, so on a dead sequence even a negative time or an
    // empty handle is ignored without a throw.
    if (!IsActive()) return *this;  // a dead sequence ignores everything, like every control
    if (time < 0.0 || !std::isfinite(time))
        throw InvalidArgumentError("Sequence '" + id_ + "': time must be a finite number >= 0, got " +
                                   std::to_string(time));
    const bool needsTween = kind == Kind::Append || kind == Kind::Join || kind == Kind::Insert;
    // Runs before the item is stored, so a rejected tween leaves items_ unchanged.
    if (needsTween) Adopt(tween);
    if ((kind == Kind::Callback || kind == Kind::InsertCallback) && !callback)
        throw InvalidArgumentError("Sequence '" + id_ + "': empty callback");
    items_.push_back(Item{kind, std::move(tween), std::move(callback), time});
    Layout();
    return *this;
}

void Sequence::Adopt(const TweenHandle& tween) {
    if (!tween) throw InvalidArgumentError("Sequence '" + id_ + "': cannot add an empty tween handle");
    const std::string name = "'" + tween->GetId() + "'";
    if (!tween->IsActive())
        throw InvalidArgumentError("Sequence '" + id_ + "': tween " + name + " is already killed");
    if (tween->IsNested())
        throw InvalidArgumentError("Sequence '" + id_ + "': tween " + name + " is already in a sequence");
    if (tween->HasStarted())
        throw InvalidArgumentError("Sequence '" + id_ + "': tween " + name + " has already started playing");
    if (tween->GetLoops() < 0)
        throw InvalidArgumentError("Sequence '" + id_ + "': tween " + name +
                                   " loops forever and cannot go into a sequence");
    // Catches what the nested check cannot: with B inside top-level A, B.Append(A) passes the
    // earlier tests, but the walk from B reaches A. Such a cycle would make Layout recurse without
    // end.
    for (const Tween* ancestor = this; ancestor; ancestor = ancestor->parent_)
        if (ancestor == tween.get())
            throw InvalidArgumentError("Sequence '" + id_ + "': cannot put a sequence inside itself");
    // nested_ stops MoveTo from killing the tween when it completes, so a later loop can rewind
    // and replay it. parent_ lets its SetDelay and SetLoops lay this timeline out again.
    tween->nested_ = true;
    tween->parent_ = this;
}

void Sequence::Layout() {
    if (locked_) return;
    double end = 0.0;        // current end of the timeline
    double lastStart = 0.0;  // start of the last appended or inserted tween, for Join
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        double length = 0.0;
        if (item.tween) {
            // Refreshes a nested sequence first, so that the length read next is current.
            static_cast<Tween*>(item.tween.get())->Layout();
            length = item.tween->TotalDuration();
        }
        switch (item.kind) {
            case Kind::Append:
                item.start = end;
                lastStart = item.start;
                end = item.start + length;
                break;
            case Kind::Join:
                item.start = lastStart;
                end = std::max(end, item.start + length);
                break;
            case Kind::Insert:
                item.start = item.time;
                lastStart = item.start;
                end = std::max(end, item.start + length);
                break;
            case Kind::Interval: end += item.time; break;
            case Kind::Prepend:
                // Only items added earlier move. With tweens of 2 s and 3 s appended, prepending 1
                // s turns starts 0 and 2 into 1 and 3, and the end from 5 into 6.
                for (std::size_t j = 0; j < i; ++j) items_[j].start += item.time;
                lastStart += item.time;
                end += item.time;
                break;
            case Kind::Callback: item.start = end; break;
            // A callback past the end stretches the timeline: at 5 on a 3 s timeline, the end
            // becomes 5.
            case Kind::InsertCallback:
                item.start = item.time;
                end = std::max(end, item.start);
                break;
        }
    }
    duration_ = end;

    order_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].tween || items_[i].callback) order_.push_back(i);
    // Stability keeps equal starts in the order added. After a 2 s tween, a callback and another
    // tween get starts 0, 2 and 2, and the callback runs before the second tween starts.
    std::stable_sort(order_.begin(), order_.end(),
                     [this](std::size_t a, std::size_t b) { return items_[a].start < items_[b].start; });
}

// Stepping

void Sequence::Startup() {
    // Settings of the tweens inside may have changed since they were added.
    Layout();
    // Must follow Layout, which returns at once when this is set.
    locked_ = true;
}

void Sequence::Render(int /*loop*/, double position) {
    // Callbacks run below may kill, rewind or move this sequence. A changed serial then ends this
    // pass, whose position is outdated.
    const unsigned serial = MoveSerial();
    const bool atEnd = position >= duration_;
    for (const std::size_t index : order_) {
        Item& item = items_[index];
        if (position < item.start) break;  // sorted: nothing later is reached either
        if (item.callback) {
            if (!item.fired) {
                // Set before the call, so a callback that moves the sequence again does not fire
                // itself twice.
                item.fired = true;
                item.callback();
                if (Interrupted(serial)) return;
            }
            continue;
        }
        Tween& tween = *item.tween;
        if (!tween.IsActive()) continue;
        // Infinity is clamped by MoveTo to the tween's own total, so rounding in position -
        // item.start cannot leave a tween just short of its end. A tween already at its end
        // returns early there.
        tween.MoveTo(atEnd ? std::numeric_limits<double>::infinity() : position - item.start);
        if (Interrupted(serial)) return;
    }
}

void Sequence::BeginLoop(int /*loop*/) { RewindItems(); }

void Sequence::RewindContent() { RewindItems(); }

// Clearing fired lets callbacks run again in the next loop. Rewind leaves started_ set, so the
// tweens do not repeat Startup or OnStart.
void Sequence::RewindItems() {
    // Backwards, so where tweens overlap the earliest one leaves its start value last.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Item& item = items_[*it];
        item.fired = false;
        if (item.tween) item.tween->Rewind();
    }
}

// Die has already marked this sequence killed, so an OnKill callback that tries to append returns
// from Add without growing items_ during the loop.
void Sequence::KillContent(bool runOnKill) {
    for (Item& item : items_)
        if (item.tween) item.tween->Die(runOnKill);
}

// Tweens are released before their handles are dropped, which also clears their raw parent_
// pointer in case a caller still holds them.
void Sequence::Release() {
    for (Item& item : items_)
        if (item.tween) item.tween->Release();
    items_.clear();
    order_.clear();
    Tween::Release();
}

}  // namespace Engine
