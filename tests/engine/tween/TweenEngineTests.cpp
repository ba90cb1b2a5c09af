/*
 * Tests the engine as the keeper of many tweens at once: which update moves which tween, pausing,
 * playing and killing by id or in bulk, callbacks that change the set of tweens in mid-update, and
 * exceptions thrown by setters and callbacks. Tweens are mostly built through Value::To, which
 * hands them to the current engine; time is then advanced with Step or a direct update, and
 * values, write counts and callback counters are read back. The current engine is shared static
 * state, so a test that installs another one puts the fixture's engine back before it ends.
 */
#include "engine/tween/TweenEngine.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Exceptions.h"
#include "tests/engine/tween/TweenTestSupport.h"

using namespace Engine;
using TweenTestSupport::LogCapture;
using TweenTestSupport::Value;

namespace {

class TweenEngineTests : public TweenTestSupport::TweenFixture {};

}  // namespace

TEST_F(TweenEngineTests, EachUpdateTypeMovesOnlyOnItsOwnUpdate) {
    const UpdateType types[] = {UpdateType::Normal, UpdateType::Late, UpdateType::Fixed, UpdateType::Manual};
    // All sixteen pairs of tween type and step type are tried. Only the four matching pairs may
    // move: 0.5 s of a linear 1 s tween to 1 gives 0.5, and the other twelve stay at 0.
    for (UpdateType tweenType : types) {
        for (UpdateType stepType : types) {
            SCOPED_TRACE(testing::Message() << "tween " << int(tweenType) << ", step " << int(stepType));
            Value v;
            v.To(1.0f, 1.0f)->SetUpdate(tweenType);
            // Manual tweens are stepped through an entry point of their own, so Update is never
            // called with the Manual type here.
            if (stepType == UpdateType::Manual)
                engine.ManualUpdate(0.5f, 0.5f);
            else
                engine.Update(stepType, 0.5f, 0.5f);
            EXPECT_FLOAT_EQ(v.value, tweenType == stepType ? 0.5f : 0.0f);
            // The tween's getter and setter point at v, which dies at the end of this pass.
            // Without the kill, the next pass would update a tween that writes to a dead object.
            engine.KillAll();
        }
    }
}

TEST_F(TweenEngineTests, PlayAllResumesTweensGameCodePausedToo) {
    Value byGame, byEngine;
    auto pausedByGame = byGame.To(1.0f, 1.0f);
    auto other = byEngine.To(1.0f, 1.0f);
    Step(0.25f);
    pausedByGame->Pause();
    engine.PauseAll();
    engine.PauseAll();  // the platform reports a trip to the background twice
    EXPECT_EQ(engine.TotalPlayingTweens(), 0);
    // Four frames of 0.25 s would carry either tween from 0.25 to its end if its pause leaked, so
    // an unchanged value proves that both hold.
    Step(0.25f, 4);
    EXPECT_FLOAT_EQ(byGame.value, 0.25f);
    EXPECT_FLOAT_EQ(byEngine.value, 0.25f);
    // PlayAll makes no difference between tweens paused by the game and by PauseAll. Both go on
    // from 0.25, and the repeated call does not make them advance twice per step.
    engine.PlayAll();
    engine.PlayAll();
    EXPECT_EQ(engine.TotalPlayingTweens(), 2);
    Step(0.25f);
    EXPECT_FLOAT_EQ(byGame.value, 0.5f);
    EXPECT_FLOAT_EQ(byEngine.value, 0.5f);
}

TEST_F(TweenEngineTests, IdControlsTouchOnlyTweensWithThatId) {
    Value x1, x2, y, none;
    auto tx1 = x1.To(1.0f, 1.0f);
    auto tx2 = x2.To(1.0f, 1.0f);
    auto ty = y.To(1.0f, 1.0f);
    // This tween gets no id. The calls by id must pass it over, which leaves it as the single
    // active tween at the end.
    auto tn = none.To(1.0f, 1.0f);
    tx1->SetId("x");
    tx2->SetId("x");
    ty->SetId("y");

    engine.Pause("x");
    Step(0.5f);
    // Counting writes is stricter than comparing values: a paused tween may not even write its old
    // value again.
    EXPECT_EQ(x1.writes + x2.writes, 0);
    EXPECT_FLOAT_EQ(y.value, 0.5f);
    EXPECT_FLOAT_EQ(none.value, 0.5f);

    engine.Play("x");
    Step(0.25f);
    EXPECT_FLOAT_EQ(x1.value, 0.25f);

    engine.Kill("x", true);
    EXPECT_FALSE(tx1->IsActive());
    EXPECT_FALSE(tx2->IsActive());
    EXPECT_FLOAT_EQ(x2.value, 1.0f);  // completed on the way out
    EXPECT_TRUE(ty->IsActive());
    EXPECT_TRUE(tn->IsActive());
    // Without the complete flag the value stays where it stood: 0.5 from the first step plus 0.25
    // from the second.
    engine.Kill("y");
    EXPECT_FALSE(ty->IsActive());
    EXPECT_FLOAT_EQ(y.value, 0.75f);
    EXPECT_EQ(engine.TotalActiveTweens(), 1);
}

TEST_F(TweenEngineTests, KillAllCompletesEverythingOnlyWhenAsked) {
    for (bool complete : {true, false}) {
        Value a, b;
        int completes = 0;
        a.To(1.0f, 1.0f)->OnComplete([&] { ++completes; });
        auto seq = Sequence::Create();
        // The callback sits behind the nested tween, at 1 s. After 0.5 s neither count has been
        // made, so a completing KillAll has to carry the sequence through to its callback to reach
        // 2.
        seq->Append(b.To(1.0f, 1.0f)).AppendCallback([&] { ++completes; });
        Step(0.5f);
        engine.KillAll(complete);
        EXPECT_EQ(completes, complete ? 2 : 0) << "complete=" << complete;
        EXPECT_EQ(engine.TotalActiveTweens(), 0);
    }
}

TEST_F(TweenEngineTests, TotalPlayingTweensCountsTopLevelTweensThatRun) {
    Value a, b, c;
    auto ta = a.To(1.0f, 1.0f);
    auto tb = b.To(1.0f, 2.0f);
    auto seq = Sequence::Create();
    // Once appended, c's tween belongs to the sequence and is no longer counted by itself, hence
    // three tweens and not four.
    seq->Append(c.To(1.0f, 3.0f));
    EXPECT_EQ(engine.TotalPlayingTweens(), 3);
    tb->Pause();
    EXPECT_EQ(engine.TotalPlayingTweens(), 2);
    EXPECT_EQ(engine.TotalActiveTweens(), 3);
    Step(1.0f);  // ta completes
    // The paused tb is still active but not playing, so only the sequence is left in this count.
    EXPECT_EQ(engine.TotalPlayingTweens(), 1);
}

TEST_F(TweenEngineTests, ACallbackMayKillTweensThatAreStillToRunThisUpdate) {
    Value first, second, third;
    TweenHandle later;
    auto killer = first.To(1.0f, 1.0f);
    // Created after the killer, so its turn in the update comes later. The lambda below captures
    // the handle by reference; zero writes show that the kill took effect before that turn.
    later = second.To(1.0f, 1.0f);
    auto bystander = third.To(1.0f, 1.0f);
    killer->OnUpdate([&] {
        later->Kill();
        // An id that no tween carries must do no harm, even in the middle of an update.
        engine.Kill("nobody");
    });
    Step(0.5f);
    EXPECT_FALSE(later->IsActive());
    EXPECT_EQ(second.writes, 0);
    EXPECT_FLOAT_EQ(third.value, 0.5f);
    Step(0.5f);
    EXPECT_EQ(second.writes, 0);
}

TEST_F(TweenEngineTests, TweensMadeDuringAnUpdateStartOnTheNextOne) {
    Value v, made;
    TweenHandle spawned;
    // OnStart runs inside the first update, so the new tween joins while the engine is stepping.
    // It must not receive that frame's 0.25 s: after two steps it stands at 0.25, not 0.5.
    v.To(1.0f, 1.0f)->OnStart([&] { spawned = made.To(1.0f, 1.0f); });
    Step(0.25f);
    ASSERT_TRUE(spawned);
    EXPECT_EQ(made.writes, 0);
    EXPECT_FALSE(spawned->HasStarted());
    Step(0.25f);
    EXPECT_FLOAT_EQ(made.value, 0.25f);
}

TEST_F(TweenEngineTests, KillAllFromACallbackDuringUpdateIsSafe) {
    Value a, b, c;
    // The bulk kill runs on top of the update that called it and includes the calling tween
    // itself. b and c have to land on 1, not on the 0.5 that this step would have given them.
    a.To(1.0f, 1.0f)->OnUpdate([&] { engine.KillAll(true); });
    auto tb = b.To(1.0f, 1.0f);
    auto tc = c.To(1.0f, 1.0f);
    Step(0.5f);
    EXPECT_FALSE(tb->IsActive());
    EXPECT_FLOAT_EQ(b.value, 1.0f);
    EXPECT_FLOAT_EQ(c.value, 1.0f);
    EXPECT_EQ(engine.TotalActiveTweens(), 0);
}

TEST_F(TweenEngineTests, AThrowingTweenIsLoggedAndKilledAndTheOthersGoOn) {
    LogCapture capture;
    Value before, after, nested;
    int kills = 0;
    before.To(1.0f, 1.0f);
    // The setter accepts 0.25 on the first step and throws at 0.5 on the second.
    auto bad = Tween::To<float>([] { return 0.0f; }, [](float v) {
        if (v > 0.3f) throw std::runtime_error("setter exploded");
    }, 1.0f, 1.0f);
    bad->SetId("bad").OnKill([&] { ++kills; });
    auto seq = Sequence::Create();
    seq->Append(nested.To(1.0f, 1.0f)).AppendCallback([] { throw InvalidArgumentError("callback exploded"); });
    seq->SetId("seq");
    // Added last, behind both throwing tweens, to show that the update carries on past a failure.
    after.To(1.0f, 1.0f);

    Step(0.25f);
    EXPECT_TRUE(capture.Errors().empty());
    Step(0.25f);  // bad throws
    EXPECT_FALSE(bad->IsActive());
    EXPECT_EQ(kills, 1);
    EXPECT_FLOAT_EQ(before.value, 0.5f);
    EXPECT_FLOAT_EQ(after.value, 0.5f);
    Step(0.5f);  // the sequence reaches its throwing callback
    EXPECT_FALSE(seq->IsActive());
    EXPECT_FLOAT_EQ(nested.value, 1.0f);
    // One more step proves that the failed tweens are not run again: the kill count stays at 1 and
    // the log at two errors.
    Step(0.5f);
    EXPECT_EQ(kills, 1);

    const auto errors = capture.Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'bad'"), std::string::npos);
    EXPECT_NE(errors[0].find("setter exploded"), std::string::npos);
    EXPECT_NE(errors[1].find("'seq'"), std::string::npos);
    EXPECT_NE(errors[1].find("callback exploded"), std::string::npos);
}

TEST_F(TweenEngineTests, ThrowingCompletionDuringKillAllStillKillsEveryTween) {
    LogCapture capture;
    Value a, b;
    int kills = 0;
    a.To(1.0f, 1.0f)->OnComplete([] { throw std::runtime_error("boom"); }).OnKill([&] { ++kills; });
    auto tb = b.To(1.0f, 1.0f);
    // The exception from OnComplete must not reach this caller. It is logged once, OnKill still
    // runs for a, and b is completed as usual.
    engine.KillAll(true);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(tb->IsActive());
    EXPECT_FLOAT_EQ(b.value, 1.0f);
    EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST_F(TweenEngineTests, TweensJoinTheCurrentEngineOnly) {
    TweenEngine second;
    TweenEngine::SetCurrent(&second);
    Value v;
    auto tween = v.To(1.0f, 1.0f);
    // A tween belongs to the engine that was current when it was made, so stepping the fixture's
    // engine leaves it alone.
    engine.Update(UpdateType::Normal, 0.5f, 0.5f);
    EXPECT_EQ(v.writes, 0);
    second.Update(UpdateType::Normal, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(v.value, 0.5f);
    TweenEngine::SetCurrent(&engine);
    EXPECT_EQ(&TweenEngine::Current(), &engine);
}

TEST_F(TweenEngineTests, DestroyingTheEngineKillsItsTweensSilently) {
    Value v;
    int callbacks = 0;
    TweenHandle tween;
    {
        TweenEngine doomed;
        TweenEngine::SetCurrent(&doomed);
        tween = v.To(1.0f, 1.0f);
        tween->OnComplete([&] { ++callbacks; }).OnKill([&] { ++callbacks; });
    }
    // The destroyed engine must no longer be registered as current, or the next tween would be
    // handed to a dead object. Unlike an ordinary kill, its end runs neither OnComplete nor
    // OnKill.
    EXPECT_FALSE(TweenEngine::HasCurrent());
    EXPECT_FALSE(tween->IsActive());
    EXPECT_EQ(callbacks, 0);
    TweenEngine::SetCurrent(&engine);
}

TEST_F(TweenEngineTests, ReservedCapacityCoversTheSteadyState) {
    engine.SetCapacity(500, 100);
    const std::size_t reserved = engine.Capacity();
    EXPECT_GE(reserved, 600u);
    // The vector gets its full size up front because the tweens' lambdas hold the address of each
    // Value; growing it later would move the elements. The 600 tweens match the 500 + 100
    // requested, so capacity must not change.
    std::vector<Value> values(600);
    for (Value& v : values) v.To(1.0f, 1.0f);
    Step(0.5f);
    EXPECT_EQ(engine.Capacity(), reserved);
    EXPECT_THROW(engine.SetCapacity(-1, 0), InvalidArgumentError);
}
