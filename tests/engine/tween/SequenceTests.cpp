/*
 * Plays sequences on a hand-driven clock and checks what runs, in which order and how often. A
 * test builds a timeline from tweens, waits, callbacks and nested sequences, then steps the
 * fixture's engine and compares counters, logs or animated values. Building has to be finished
 * before the first step, because a sequence that has started is locked. Ownership passes to the
 * outer sequence when something is appended, and from then on its time, completion and kill reach
 * the inner parts through it.
 */
#include "engine/tween/Sequence.h"

#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTestSupport::Value;

namespace {

// Adds a frame-numbered event log and two small sequence builders to the shared tween fixture.
class SequenceTests : public TweenTestSupport::TweenFixture {
protected:
    /// One 0.25 s frame; events are logged with the number of the frame they happened in.
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Counted before the step, so that callbacks running inside it see the number of the
            // current frame. The first frame is 1.
            ++frame;
            Step(0.25f);
        }
    }
    std::function<void()> Record(const std::string& what) {
        // The name is copied into the callback, but the frame number is read when the callback
        // runs, not when it is made.
        return [this, what] { log.push_back(what + "@" + std::to_string(frame)); };
    }

    /// A sequence holding only a wait, as the component base builds Delay(seconds).
    static TweenHandle Delay(float seconds) {
        auto s = Sequence::Create();
        s->AppendInterval(seconds);
        return s;
    }
    /// A sequence holding only a call, as the component base builds OnFinish(callback).
    static TweenHandle OnFinish(std::function<void()> callback) {
        auto s = Sequence::Create();
        s->AppendCallback(std::move(callback));
        return s;
    }

    int frame = 0;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(SequenceTests, AppendJoinIntervalAndCallbackPlayInTimelineOrder) {
    Value a, b, c;
    auto seq = Sequence::Create();
    // The setters return a reference to the tween, so shared_from_this() is needed to get back the
    // handle that Append and Join take. A runs from 0 to 1 and B from 0 to 0.5, the callback sits
    // at 1.5, and C runs from 1.5 to 2.5.
    seq->Append(a.To(1.0f, 1.0f)->OnStart(Record("A start")).OnComplete(Record("A done")).shared_from_this())
        .Join(b.To(1.0f, 0.5f)->OnStart(Record("B start")).OnComplete(Record("B done")).shared_from_this())
        .AppendInterval(0.5f)
        .AppendCallback(Record("callback"))
        .Append(c.To(1.0f, 1.0f)->OnStart(Record("C start")).OnComplete(Record("C done")).shared_from_this());
    seq->OnComplete(Record("sequence done"));
    // The sum is 1 + 0.5 + 1. B adds nothing, as it is joined alongside the longer A.
    EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);

    // Twelve frames make 3 s, past the end at 2.5. Time 1.5 is reached in frame 6, so the callback
    // and C's start share that frame, in the order they were appended.
    Frame(12);
    const std::vector<std::string> expected = {"A start@1", "B start@1", "B done@2",  "A done@4",
                                               "callback@6", "C start@6", "C done@10", "sequence done@10"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTests, EachTweenReadsItsStartValueWhenTheTimelineReachesIt) {
    Value v;
    auto seq = Sequence::Create();
    seq->Append(v.To(1.0f, 1.0f)).Append(v.To(3.0f, 1.0f));
    // At 1.5 s the second tween is half done: 1 + (3 - 1) / 2 = 2. Had it read its start when it
    // was built, the value would be 1.5.
    Step(0.5f, 3);
    EXPECT_FLOAT_EQ(v.value, 2.0f);  // second tween runs 1 -> 3, not 0 -> 3
    Step(0.5f);
    EXPECT_FLOAT_EQ(v.value, 3.0f);
}

TEST_F(SequenceTests, NestedDelayThenCallbackCallsOnceAfterTheDelay) {
    int calls = 0;
    auto seq = Sequence::Create();
    seq->Append(Delay(0.5f)).Append(OnFinish([&] { ++calls; }));
    EXPECT_EQ(engine.TotalActiveTweens(), 1);  // the inner sequences belong to the outer one
    // Two steps end at 0.4 s, before the wait is over. The third reaches 0.6 s and passes it.
    Step(0.2f, 2);
    EXPECT_EQ(calls, 0);
    Step(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seq->IsActive());
    Step(0.2f, 5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SequenceTests, KillWithCompleteRunsPendingCallbacksAndKillWithoutDoesNot) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        Value v;
        int calls = 0, nestedCalls = 0, completes = 0;
        auto seq = Sequence::Create();
        seq->Append(v.To(1.0f, 1.0f))
            .AppendCallback([&] { ++calls; })
            .Append(Delay(1.0f))
            .Append(OnFinish([&] { ++nestedCalls; }));
        seq->OnComplete([&] { ++completes; });
        // Stops halfway through the first tween, so the callback, the wait and the nested call are
        // all still ahead.
        Step(0.5f);
        // Kill(true) carries the timeline to its end: v jumps to 1 and both pending calls run.
        // Kill(false) leaves v at 0.5 and runs none of them.
        seq->Kill(complete);
        EXPECT_FALSE(seq->IsActive());
        EXPECT_EQ(calls, complete ? 1 : 0);
        EXPECT_EQ(nestedCalls, complete ? 1 : 0);
        EXPECT_EQ(completes, complete ? 1 : 0);
        EXPECT_FLOAT_EQ(v.value, complete ? 1.0f : 0.5f);
        // Three more seconds would have played out the whole timeline, so this shows that a killed
        // sequence is no longer driven.
        Step(1.0f, 3);
        EXPECT_EQ(calls, complete ? 1 : 0);
        EXPECT_FLOAT_EQ(v.value, complete ? 1.0f : 0.5f);
    }
}

TEST_F(SequenceTests, SequenceAndItsTweensEachRunOnKillOnce) {
    for (bool viaCompletion : {true, false}) {
        SCOPED_TRACE(viaCompletion);
        Value v;
        int sequenceKills = 0, tweenKills = 0, innerKills = 0;
        auto inner = Sequence::Create();
        inner->AppendInterval(0.5f).OnKill([&] { ++innerKills; });
        auto seq = Sequence::Create();
        seq->Append(v.To(1.0f, 1.0f)->OnKill([&] { ++tweenKills; }).shared_from_this()).Append(inner);
        seq->OnKill([&] { ++sequenceKills; });
        if (viaCompletion) {
            // Three seconds exceed the 1.5 s timeline, so the kill callbacks have to come from
            // normal completion.
            Step(1.0f, 3);
        } else {
            Step(0.5f);
            seq->Kill();
            // By now the sequence is already dead. Neither a second kill that asks for completion
            // nor the engine-wide one may run the callbacks again.
            seq->Kill(true);
            engine.KillAll(true);
        }
        EXPECT_EQ(sequenceKills, 1);
        EXPECT_EQ(tweenKills, 1);
        EXPECT_EQ(innerKills, 1);
        EXPECT_FALSE(inner->IsActive());
    }
}

TEST_F(SequenceTests, RestartLoopsRewindTheTimelineAndReplayItsCallbacks) {
    Value v;
    int calls = 0, tweenCompletes = 0, steps = 0;
    auto seq = Sequence::Create();
    seq->Append(v.To(1.0f, 1.0f)->OnComplete([&] { ++tweenCompletes; }).shared_from_this())
        .Append(v.To(3.0f, 1.0f))
        .AppendCallback([&] { ++calls; });
    seq->SetLoops(2).OnStepComplete([&] { ++steps; });
    // Four steps make 2 s, the length of one loop, so the timeline has finished once and been
    // rewound.
    Step(0.5f, 4);  // exactly the start of the second loop
    // Both tweens write the same value and began at 0 and 1. It ends up at 0 only if the first
    // tween's start is the last one written back.
    EXPECT_FLOAT_EQ(v.value, 0.0f);  // the first tween's start value wins the rewind
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(tweenCompletes, 1);
    EXPECT_EQ(steps, 1);
    // This is 1.5 s into the second loop, halfway through the second tween.
    Step(0.5f, 3);
    EXPECT_FLOAT_EQ(v.value, 2.0f);  // 1 -> 3 again, from the same start value as before
    Step(0.5f);
    EXPECT_FLOAT_EQ(v.value, 3.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(tweenCompletes, 2);
    // SetLoops(2) means two plays in all, not two repeats after the first, so the sequence ends at
    // 4 s.
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTests, EndlessSequenceKeepsLooping) {
    int calls = 0;
    auto seq = Sequence::Create();
    seq->AppendInterval(0.25f).AppendCallback([&] { ++calls; });
    seq->SetLoops(-1);
    // The extra 0.1 s keeps the check clear of a loop boundary, where rounding could decide
    // whether a loop counts.
    Step(0.1f, 26);  // 2.6 s: ten loops of 0.25 s
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(seq->IsActive());
    Step(10.0f);  // one long frame still runs every loop it covers
    // The total is now 12.6 s, and 12.6 / 0.25 = 50.4 gives 50 finished loops, 40 of them within
    // that single step.
    EXPECT_EQ(calls, 50);
}

TEST_F(SequenceTests, InsertJoinAndPrependPlaceTweensOnTheTimeline) {
    Value a, b, c;
    auto seq = Sequence::Create();
    // Join starts c together with the item placed just before it, so c begins at 0.5 like b. The
    // prepended second then shifts everything: a runs from 1 to 2, b from 1.5 to 2.5, c from 1.5
    // to 3.5.
    seq->Append(a.To(1.0f, 1.0f)).Insert(0.5f, b.To(1.0f, 1.0f)).Join(c.To(1.0f, 2.0f)).PrependInterval(1.0f);
    EXPECT_FLOAT_EQ(seq->Duration(), 3.5f);  // c runs from 1.5 to 3.5
    Step(1.25f);
    EXPECT_FLOAT_EQ(a.value, 0.25f);
    // Before its start time a tween must not write to its target at all, not even its start value.
    EXPECT_EQ(b.writes, 0);
    EXPECT_EQ(c.writes, 0);
    // At 2 s both have run for half a second, which is half of b but only a quarter of c.
    Step(0.75f);
    EXPECT_FLOAT_EQ(b.value, 0.5f);
    EXPECT_FLOAT_EQ(c.value, 0.25f);
    Step(1.5f);
    EXPECT_FLOAT_EQ(c.value, 1.0f);
    EXPECT_FALSE(seq->IsActive());
}

TEST_F(SequenceTests, DelayAndTimeScaleIndependenceApplyToTheWholeTimeline) {
    Value v;
    auto seq = Sequence::Create();
    seq->Append(v.To(1.0f, 1.0f));
    seq->SetDelay(0.5f).SetUpdate(true);
    // The scaled time is 0 and the unscaled time 0.75 s. SetUpdate(true) picks the second, and
    // after the 0.5 s delay 0.25 s remain for the tween.
    engine.Update(UpdateType::Normal, 0.0f, 0.75f);  // time scale 0, as on a paused game
    EXPECT_FLOAT_EQ(v.value, 0.25f);
}

TEST_F(SequenceTests, ACallbackThatKillsItsSequenceStopsTheRest) {
    Value v;
    int later = 0;
    SequenceHandle seq = Sequence::Create();
    // The callback refers to the handle instead of copying it, as a copy stored inside the
    // sequence would make it own itself. Both callbacks sit at time 0, so the kill has to take
    // effect in the middle of an update.
    seq->AppendCallback([&] { seq->Kill(); }).AppendCallback([&] { ++later; }).Append(v.To(1.0f, 1.0f));
    Step(0.5f, 3);
    EXPECT_FALSE(seq->IsActive());
    EXPECT_EQ(later, 0);
    EXPECT_EQ(v.writes, 0);
}

TEST_F(SequenceTests, ATweenWhoseTargetDiedIsSkippedAndTheSequenceGoesOn) {
    Value a, b;
    auto anchor = std::make_shared<LifeAnchor>();
    bool done = false;
    auto seq = Sequence::Create();
    auto first = a.To(1.0f, 1.0f);
    // Ties the tween to the anchor's alive flag. The second tween has no such target and is
    // unaffected.
    first->SetTarget(anchor);
    seq->Append(first).Append(b.To(1.0f, 1.0f)).OnComplete([&] { done = true; });
    Step(0.5f);
    // The anchor object still exists and only its flag changes, so the flag is what marks the
    // target as dead.
    anchor->alive = false;
    const int writes = a.writes;
    // Brings the total to 2.5 s, enough for both one-second tweens to have had their time.
    Step(0.5f, 4);
    EXPECT_EQ(a.writes, writes);
    EXPECT_FALSE(first->IsActive());
    EXPECT_FLOAT_EQ(b.value, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTests, BuildingMistakesAreRejected) {
    Value v;
    auto seq = Sequence::Create();
    auto tween = v.To(1.0f, 1.0f);
    seq->Append(tween);
    auto other = Sequence::Create();
    EXPECT_THROW(other->Append(tween), InvalidArgumentError);               // already in a sequence
    EXPECT_THROW(other->Append(other), InvalidArgumentError);               // inside itself
    EXPECT_THROW(other->Append(nullptr), InvalidArgumentError);
    EXPECT_THROW(other->Append(v.To(1.0f, 1.0f)->SetLoops(-1).shared_from_this()), InvalidArgumentError);
    // The rule also holds after appending: a tween that never ends would keep the sequence around
    // it from ending.
    EXPECT_THROW(tween->SetLoops(-1), InvalidArgumentError);                // endless inside a sequence
    EXPECT_THROW(seq->SetLoops(2, LoopType::Yoyo), NotSupportedError);
    EXPECT_THROW(seq->From(), NotSupportedError);

    auto inner = Sequence::Create();
    other->Append(inner);
    // other already contains inner, so a check for direct self-insertion alone would not catch
    // this one.
    EXPECT_THROW(inner->Append(other), InvalidArgumentError);               // a cycle

    auto playing = v.To(2.0f, 1.0f);
    // This step starts both the free tween and seq, which sets up the two checks below.
    Step(0.1f);
    auto fresh = Sequence::Create();
    EXPECT_THROW(fresh->Append(playing), InvalidArgumentError);             // already started on its own
    EXPECT_THROW(seq->AppendInterval(1.0f), NotSupportedError);             // seq started: locked
}

TEST_F(SequenceTests, AnEmptySequenceCompletesOnItsFirstUpdate) {
    bool done = false;
    auto seq = Sequence::Create();
    seq->OnComplete([&] { done = true; });
    // With zero length there is nothing to play, yet completion still waits for an update. This
    // gives the caller time to attach OnComplete after creating the sequence.
    Step(0.1f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(seq->IsActive());
}
