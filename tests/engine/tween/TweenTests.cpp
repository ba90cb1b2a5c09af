/*
 * Tests the life of a single tween: the order of its callbacks, delay, pause, the ways it can die,
 * and what happens when the object it belongs to is gone. A tween is configured through chained
 * setters right after creation and then driven by the fixture's engine. Handles share ownership,
 * so many checks go through a handle to a tween that has already died, and compare write and
 * callback counts before and after.
 */
#include "engine/tween/Tween.h"

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTestSupport::Value;

namespace {

class TweenTests : public TweenTestSupport::TweenFixture {};

}  // namespace

TEST_F(TweenTests, CallbacksRunInTheirOrderOverALoopingTween) {
    Value v;
    std::vector<std::string> log;
    v.To(1.0f, 1.0f)
        ->SetLoops(2)
        .OnStart([&] { log.push_back("start"); })
        .OnUpdate([&] { log.push_back("update"); })
        .OnStepComplete([&] { log.push_back("step"); })
        .OnComplete([&] { log.push_back("complete"); })
        .OnKill([&] { log.push_back("kill"); });
    // Three steps of 0.75 s over two loops of 1 s. At 0.75 the tween starts and updates; at 1.5 it
    // has crossed the first loop, which is announced before the update; at 2.25 it is past the
    // end, so the last update comes first, then step, complete and kill.
    Step(0.75f, 3);
    const std::vector<std::string> expected = {"start", "update", "step", "update", "update", "step", "complete", "kill"};
    EXPECT_EQ(log, expected);
}

TEST_F(TweenTests, DelayHoldsTheStartAndTheSetter) {
    Value v;
    int starts = 0;
    v.To(1.0f, 1.0f)->SetDelay(1.0f).OnStart([&] { ++starts; });
    // Half of the delay has passed. The setter must not run at all yet, not even to write the
    // start value.
    Step(0.5f);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(v.writes, 0);
    Step(1.0f);  // half a second past the delay
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(v.value, 0.5f);
    // The total is now 2.5 s, past the end at 2 s (delay plus duration), so the value stops at 1
    // and OnStart is not repeated.
    Step(1.0f);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(v.value, 1.0f);
}

TEST_F(TweenTests, PausedTweenHoldsAndResumesWhereItWas) {
    Value v;
    auto tween = v.To(1.0f, 1.0f);
    Step(0.25f);
    tween->Pause();
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_TRUE(tween->IsActive());
    // Two seconds pass, twice the whole duration. Paused time is not counted, so after Play the
    // tween goes from 0.25 to 0.5 and does not jump to the end.
    Step(0.5f, 4);
    EXPECT_FLOAT_EQ(v.value, 0.25f);
    tween->Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(v.value, 0.5f);
}

TEST_F(TweenTests, KillWithCompleteJumpsToTheEndAndRunsTheRemainingCallbacks) {
    struct Case {
        bool complete;
        float expectedValue;
        int expectedCompletes;
    };
    // After 1 s of 4 the value is 2. Kill(true) jumps to 8 and reports completion; a plain kill
    // leaves 2 and reports none. OnKill runs once in both cases.
    for (const Case& c : {Case{true, 8.0f, 1}, Case{false, 2.0f, 0}}) {
        SCOPED_TRACE(c.complete);
        Value v;
        int completes = 0, kills = 0;
        auto tween = v.To(8.0f, 4.0f);
        tween->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
        Step(1.0f);
        tween->Kill(c.complete);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_FLOAT_EQ(v.value, c.expectedValue);
        EXPECT_EQ(completes, c.expectedCompletes);
        EXPECT_EQ(kills, 1);
        // A killed tween must not write again when the engine next updates.
        Step(1.0f);
        EXPECT_FLOAT_EQ(v.value, c.expectedValue);
    }
}

TEST_F(TweenTests, KillWithCompleteStartsATweenThatHasNotStartedYet) {
    Value v;
    v.value = 1.0f;
    int starts = 0;
    auto tween = v.To(3.0f, 1.0f);
    tween->SetDelay(5.0f).OnStart([&] { ++starts; });
    // The delay of 5 s has not passed, yet completing needs a started tween, so OnStart runs first
    // and the value then jumps from 1 to 3.
    tween->Kill(true);
    EXPECT_EQ(starts, 1);
    EXPECT_FLOAT_EQ(v.value, 3.0f);
}

TEST_F(TweenTests, OnKillRunsExactlyOnceHoweverTheTweenDies) {
    struct Case {
        const char* how;
        std::function<void(TweenEngine&, const TweenHandle&)> kill;
    };
    // Apart from the first, these cases try to end the tween a second time by another call, since
    // the danger is a repeated OnKill. The first dies by running out its time.
    const std::vector<Case> cases = {
        {"completes", [](TweenEngine& e, const TweenHandle&) { e.Update(UpdateType::Normal, 5.0f, 5.0f); }},
        {"Kill twice", [](TweenEngine&, const TweenHandle& t) { t->Kill(); t->Kill(true); }},
        {"Kill(true) then Complete", [](TweenEngine&, const TweenHandle& t) { t->Kill(true); t->Complete(); }},
        {"Complete", [](TweenEngine& e, const TweenHandle& t) { t->Complete(); e.KillAll(true); }},
        {"KillAll", [](TweenEngine& e, const TweenHandle&) { e.KillAll(); e.KillAll(true); }},
        {"Kill by id", [](TweenEngine& e, const TweenHandle&) { e.Kill("t"); e.Kill("t"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Value v;
        int kills = 0;
        auto tween = v.To(1.0f, 1.0f);
        tween->SetId("t").OnKill([&] { ++kills; });
        // Brings the tween into its running state, well short of its 1 s, before the case ends it.
        engine.Update(UpdateType::Normal, 0.1f, 0.1f);
        c.kill(engine, tween);
        // Long enough to finish a tween that wrongly survived, and another chance for a dead one
        // to report its kill twice.
        engine.Update(UpdateType::Normal, 5.0f, 5.0f);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTests, AKilledHandleIsSafeToKeepAndUse) {
    Value v;
    auto tween = v.To(1.0f, 1.0f);
    Step(0.5f);
    tween->Kill();
    Step(0.5f);  // the engine lets go of it here
    const int writes = v.writes;
    // The handle still owns the tween after the engine has dropped it, so these calls reach a live
    // object. On a dead tween each must do nothing, including Kill(true), which would otherwise
    // write the end value 1 over 0.5.
    tween->Play();
    tween->Pause();
    tween->Complete();
    tween->Kill(true);
    Step(1.0f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_EQ(v.writes, writes);
    EXPECT_FLOAT_EQ(v.value, 0.5f);
}

TEST_F(TweenTests, ACallbackHoldingItsOwnHandleDoesNotKeepTheTweenAlive) {
    Value v;
    std::weak_ptr<Tween> watch;
    {
        auto tween = v.To(1.0f, 1.0f);
        watch = tween;
        // The tween owns the callback and the callback owns the tween, so the reference count
        // could not reach zero by itself. The tween has to release its callbacks when it dies.
        tween->OnUpdate([tween] { (void)tween; });  // a cycle through the callback
    }
    Step(1.0f);  // completes and dies
    Step(0.0f);  // the engine drops what died
    EXPECT_TRUE(watch.expired());
}

TEST_F(TweenTests, TimeScaleIndependentTweensRunOnUnscaledTime) {
    struct Case {
        bool independent;
        float expected;
    };
    for (const Case& c : {Case{true, 0.5f}, Case{false, 0.0f}}) {
        Value v;
        v.To(1.0f, 1.0f)->SetUpdate(c.independent);
        // The first delta is scaled, the second unscaled. With 0 and 0.5, only the independent
        // tween gets any time.
        engine.Update(UpdateType::Normal, 0.0f, 0.5f);  // time scale 0
        EXPECT_FLOAT_EQ(v.value, c.expected) << "independent=" << c.independent;
        engine.KillAll();
    }
}

TEST_F(TweenTests, DestroyedTargetStopsTheTweenWithoutTouchingIt) {
    Value v;
    auto anchor = std::make_shared<LifeAnchor>();
    int callbacks = 0;
    auto tween = v.To(1.0f, 1.0f);
    tween->SetTarget(anchor)
        .OnUpdate([&] { ++callbacks; })
        .OnComplete([&] { ++callbacks; })
        .OnKill([&] { ++callbacks; });
    Step(0.25f);
    const int writes = v.writes;
    // The first step already ran OnUpdate, so the counter is cleared to record only what happens
    // after the target's death.
    callbacks = 0;
    anchor->alive = false;  // the object was destroyed
    // This update has to notice the dead target before it calls the setter. OnKill stays silent
    // too, as callbacks may reach into the destroyed object.
    Step(0.25f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(v.writes, writes);
    EXPECT_EQ(callbacks, 0);
    tween->Kill(true);  // nothing left to complete
    EXPECT_EQ(v.writes, writes);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTests, KillingATweenWhoseTargetDiedRunsNothing) {
    Value v;
    auto anchor = std::make_shared<LifeAnchor>();
    int callbacks = 0;
    auto tween = v.To(1.0f, 1.0f);
    tween->SetTarget(anchor).OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    Step(0.25f);
    const int writes = v.writes;
    // No update runs between the death and the kill, so Kill itself has to check the target before
    // it completes anything.
    anchor->alive = false;
    tween->Kill(true);  // before any update noticed the death
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(v.writes, writes);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(TweenTests, AnExpiredWeakTargetCountsAsDestroyed) {
    Value v;
    std::weak_ptr<LifeAnchor> gone;
    { gone = std::make_shared<LifeAnchor>(); }
    auto tween = v.To(1.0f, 1.0f);
    // Here the anchor itself has been freed and nobody cleared its alive flag. The expired pointer
    // alone must stop the tween, before its first write.
    tween->SetTarget(gone);
    Step(0.5f);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(v.writes, 0);
}

TEST_F(TweenTests, NewTweensTakeTheEngineDefaults) {
    // Set before the tween is made, because a tween takes these values over at creation.
    engine.defaultEase = Ease::OutQuad;
    engine.defaultUpdateType = UpdateType::Late;
    engine.defaultTimeScaleIndependent = true;
    Value v;
    auto tween = v.To(1.0f, 1.0f);
    EXPECT_EQ(tween->GetEase(), Ease::OutQuad);
    EXPECT_EQ(tween->GetUpdateType(), UpdateType::Late);
    EXPECT_TRUE(tween->IsTimeScaleIndependent());
    // The value moves only if both the update type and the independence were taken over, as this
    // is a Late update with a scaled delta of 0. OutQuad at half time gives 1 - 0.5 * 0.5 = 0.75.
    engine.Update(UpdateType::Late, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(v.value, 0.75f);
}

TEST_F(TweenTests, ACallbackCompletingItsOwnTweenEndsTheStepCleanly) {
    Value v;
    int completes = 0, updates = 0;
    TweenHandle tween = v.To(1.0f, 1.0f);
    tween->OnUpdate([&] {
        // The test for exactly 2 also prevents recursion: Complete runs OnUpdate once more, the
        // count becomes 3, and Complete is not called again. The last three of the five frames
        // find the tween dead.
        if (++updates == 2) tween->Complete();
    });
    tween->OnComplete([&] { ++completes; });
    Step(0.1f, 5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(updates, 3);  // the normal one, the one that completed, the final one inside Complete
    EXPECT_FLOAT_EQ(v.value, 1.0f);
    EXPECT_FALSE(tween->IsActive());
}
