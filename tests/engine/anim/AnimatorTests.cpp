// Playing controllers: clips on named bones, parameters, transitions, triggers,
// replacement at run time and the state and clip queries.
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace Engine;
using AnimTest::AnimFixture;
using AnimTest::ClipNames;
using AnimTest::Controller;

namespace {

// Idle holds the leg at x=0, Walk at x=2, Hit lifts it to y=5 for 0.5 s.
const char* kEnemyLike = R"({
  "parameters": [{"name": "isWalk", "type": "bool"}, {"name": "hit", "type": "trigger"},
                 {"name": "hasLeftLeg", "type": "bool", "default": true}],
  "clips": [
    {"name": "idle", "length": 1, "loop": true, "tracks": [{"path": "Leg", "position": [[0, 0,0,0]]}]},
    {"name": "walk", "length": 1, "loop": true, "tracks": [{"path": "Leg", "position": [[0, 2,0,0]]}]},
    {"name": "hit", "length": 0.5, "tracks": [{"path": "Leg", "position": [[0, 0,5,0]]}]}
  ],
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"}, {"name": "Hit", "clip": "hit"}],
  "defaultState": "Idle",
  "transitions": [
    {"from": "any", "to": "Hit", "conditions": [{"param": "hit", "mode": "if"}]},
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "isWalk", "mode": "if"}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"param": "isWalk", "mode": "ifNot"}]},
    {"from": "Hit", "to": "Walk", "conditions": [{"param": "isWalk", "mode": "if"}],
     "hasExitTime": true, "exitTime": 0.9},
    {"from": "Hit", "to": "Idle", "conditions": [{"param": "isWalk", "mode": "ifNot"}],
     "hasExitTime": true, "exitTime": 0.9}
  ]
})";

// Builds a one-state controller whose Leg track gives x = 2t and a yaw of 45t degrees over two
// seconds, so expected values can be worked out from the time alone. No defaultState is given, and
// the tests rely on Slide playing from the start. The second track names a bone that the tests
// never create.
std::string SlideController(bool loop) {
    return std::string(R"({"clips": [{"name": "slide", "length": 2, "loop": )") + (loop ? "true" : "false") +
           R"(, "tracks": [{"path": "Leg", "position": [[0, 0,0,0], [2, 4,0,0]],
                            "rotation": [[0, 0,0,0], [2, 0,90,0]]},
                           {"path": "Missing", "position": [[0, 1,1,1]]}]}],
               "states": [{"name": "Slide", "clip": "slide"}]})";
}

bool NearQuat(const glm::quat& a, const glm::quat& b) { return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < 1e-4f; }

}  // namespace

TEST_F(AnimFixture, ClipMovesANamedDescendantAlongItsKeys) {
    auto& animator = MakeRig(SlideController(false));
    auto& other = GameObject::Create("Other", &animator.transform());
    other.transform().SetLocalPosition({7, 7, 7});

    Step(5);  // 0.5 s of a 2 s slide from x=0 to x=4
    EXPECT_NEAR(leg->localPosition().x, 1.0f, 1e-4f);
    // A quarter of the clip has passed, so the yaw is a quarter of 90 degrees.
    EXPECT_TRUE(NearQuat(leg->localRotation(), Math::Euler({0, 22.5f, 0})));
    Step(5);
    EXPECT_NEAR(leg->localPosition().x, 2.0f, 1e-4f);
    EXPECT_TRUE(NearQuat(leg->localRotation(), Math::Euler({0, 45, 0})));
    // Objects without tracks are left alone; a track whose bone is missing does nothing.
    EXPECT_EQ(other.transform().localPosition(), glm::vec3(7, 7, 7));
    // The unresolved track holds (1,1,1), so a root still at zero also shows that such a track
    // does not fall back to the animator's own object.
    EXPECT_EQ(animator.transform().localPosition(), glm::vec3(0));
}

// One run of the slide clip. The two expectations part ways once the clip has ended: the pose
// wraps or stops, while the normalised time goes on counting.
struct LoopCase {
    bool loop;
    int frames;  // of 0.1 s
    float expectedX;
    // Time divided by clip length, whole passes included: 45 frames are 4.5 s of a 2 s clip, which
    // gives 2.25 and not 0.25.
    float expectedNormalized;
};

class AnimatorLoopTests : public AnimFixture, public ::testing::WithParamInterface<LoopCase> {};

// Checks pose and reported time after the same number of frames. A looping clip takes its pose
// from the fraction of the normalised time; a clip that does not loop stays on its last key,
// although its time still grows.
TEST_P(AnimatorLoopTests, LoopingClipsWrapAndOthersHoldTheLastKey) {
    auto& animator = MakeRig(SlideController(GetParam().loop));
    Step(GetParam().frames);
    EXPECT_NEAR(leg->localPosition().x, GetParam().expectedX, 1e-3f);
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, GetParam().expectedNormalized, 1e-3f);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    EXPECT_EQ(info.loop, GetParam().loop);
}

// At 2.5 s both kinds report 1.25, but the looping clip is a quarter into its second pass at x=1
// and the other rests at x=4. The 15 frame case stops before the end, at 0.75 * 4 = 3.
INSTANTIATE_TEST_SUITE_P(Clips, AnimatorLoopTests,
                         ::testing::Values(LoopCase{true, 25, 1.0f, 1.25f}, LoopCase{true, 45, 1.0f, 2.25f},
                                           LoopCase{false, 25, 4.0f, 1.25f}, LoopCase{false, 15, 3.0f, 0.75f}));

TEST_F(AnimFixture, BoolParametersSwitchStatesBothWays) {
    auto& animator = MakeRig(kEnemyLike);
    // One step with isWalk still false shows that the ifNot and if conditions do not fire by
    // themselves from Idle.
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    animator.SetBool("isWalk", true);
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_EQ(ClipNames(animator), std::vector<std::string>{"walk"});
    // The transition has no duration, so the step that switches the state also writes the new
    // state's pose: x is the full 2 at once, with no blend from 0.
    EXPECT_FLOAT_EQ(leg->localPosition().x, 2.0f);
    animator.SetBool("isWalk", false);
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(leg->localPosition().x, 0.0f);
}

// The parameter tells whether isWalk is set, and so which state the hit interrupts and which of
// the two exits from Hit must be taken.
class AnimatorHitTests : public AnimFixture, public ::testing::WithParamInterface<bool> {};

// Follows one hit from the trigger to the return. The any-state transition enters Hit at time 0,
// and the exit time then holds it there until 90% of the clip has played, whichever exit condition
// is already true.
TEST_P(AnimatorHitTests, HitTriggerPlaysHitClipThenExitTimeReturns) {
    const bool walking = GetParam();
    auto& animator = MakeRig(kEnemyLike);
    animator.SetBool("isWalk", walking);
    // Gives the Idle to Walk transition time to happen before the hit, so the walking case really
    // starts from Walk.
    Step(3);
    animator.SetTrigger("hit");
    Step();
    EXPECT_EQ(ClipNames(animator), std::vector<std::string>{"hit"});
    // Entering Hit involves no fade, so its clip carries the whole weight from the first frame.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorClipInfo(0)[0].weight, 1.0f);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_FLOAT_EQ(leg->localPosition().y, 5.0f);
    EXPECT_FALSE(animator.GetBool("hit"));  // consumed by the transition

    Step(4);  // 0.4 s of the 0.5 s clip: exit time 0.9 not reached yet
    EXPECT_EQ(ClipNames(animator), std::vector<std::string>{"hit"});
    // The fifth step after entry brings the clip to 0.5 s, normalised 1.0, which is past 0.9. At
    // 0.4 s it stood at 0.8.
    Step();
    const std::string back = walking ? "walk" : "idle";
    EXPECT_EQ(ClipNames(animator), std::vector<std::string>{back});
    // Both gait clips key y=0, so the lift of 5 disappears on the very step that leaves Hit.
    EXPECT_FLOAT_EQ(leg->localPosition().y, 0.0f);

    // The trigger fired once: no second hit follows.
    for (int i = 0; i < 20; ++i) {
        Step();
        // Twenty frames are two full passes of the one-second gait clip, long enough for a trigger
        // that was still set to show itself. The assertion is fatal, so the first wrong frame is
        // the one reported.
        ASSERT_EQ(ClipNames(animator), std::vector<std::string>{back}) << "frame " << i;
    }
}

// The exits from Hit test isWalk with opposite modes, so exactly one can apply in each case.
INSTANTIATE_TEST_SUITE_P(Gaits, AnimatorHitTests, ::testing::Values(false, true));

TEST_F(AnimFixture, TriggerWaitsUntilATransitionUsesItOrItIsReset) {
    // Only Walk can be hit here, so a trigger set while idle waits.
    auto& animator = MakeRig(R"({
      "parameters": [{"name": "isWalk", "type": "bool"}, {"name": "hit", "type": "trigger"}],
      "states": [{"name": "Idle"}, {"name": "Walk"}, {"name": "Hit"}],
      "transitions": [
        {"from": "Idle", "to": "Walk", "conditions": [{"param": "isWalk", "mode": "if"}]},
        {"from": "Walk", "to": "Hit", "conditions": [{"param": "hit", "mode": "if"}]}
      ]})");
    // No transition out of Idle reads "hit", so nothing consumes it and it has to survive the five
    // steps below.
    animator.SetTrigger("hit");
    Step(5);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_TRUE(animator.GetBool("hit"));
    animator.SetBool("isWalk", true);
    // Only one transition is taken per step here: this one reaches Walk, and the waiting trigger
    // is used on the next.
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_FALSE(animator.GetBool("hit"));

    // Reset before it can fire: nothing happens.
    animator.Play("Idle");
    // isWalk is still true from the first half. Left so, Idle would go to Walk on the next step,
    // before the reset trigger had been tried from a fresh start.
    animator.SetBool("isWalk", false);
    animator.SetTrigger("hit");
    animator.ResetTrigger("hit");
    Step();
    animator.SetBool("isWalk", true);
    // The first step reaches Walk; the other two would carry on to Hit if the trigger had outlived
    // its reset.
    Step(3);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
}

// The any-state transition in this controller does not set canTransitionToSelf. A second trigger
// during Hit must therefore leave the clip running, where a restart would put its time back to 0.
TEST_F(AnimFixture, AnyStateTransitionLeavesEveryStateButDoesNotRestartItself) {
    auto& animator = MakeRig(kEnemyLike);
    animator.SetBool("isWalk", true);
    Step(2);
    ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    animator.SetTrigger("hit");
    Step();
    ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    Step(2);
    // Two frames after entry the 0.5 s clip is at 0.4. The next step takes it to 0.6, still short
    // of the 0.9 exit time, so Hit cannot end for another reason in between.
    const float before = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    animator.SetTrigger("hit");
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    EXPECT_GT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, before);  // not restarted
}

// The counterpart of the previous test: with canTransitionToSelf the same kind of trigger starts
// the state over from the beginning.
TEST_F(AnimFixture, AnyStateTransitionMayRestartItselfWhenAllowed) {
    auto& animator = MakeRig(R"({
      "parameters": [{"name": "hit", "type": "trigger"}],
      "clips": [{"name": "hit", "length": 1}],
      "states": [{"name": "Hit", "clip": "hit"}],
      "transitions": [{"from": "any", "to": "Hit", "canTransitionToSelf": true,
                       "conditions": [{"param": "hit", "mode": "if"}]}]})");
    Step(5);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    animator.SetTrigger("hit");
    Step();
    // The step that takes the transition leaves the new state at time 0 and does not also advance
    // it. Without a restart the value would be 0.6.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f, 1e-4f);
}

// An exit time below 1 on a looping clip is a point to be crossed, not a threshold that stays
// satisfied. With 0.5 the exit points are at 0.5, 1.5 and so on, and the condition has to hold
// when one is crossed.
TEST_F(AnimFixture, ExitTimeBelowOneComesRoundOnEveryLoop) {
    // Leaving Loop needs "go" at the moment its clip passes 0.5 of a pass.
    auto& animator = MakeRig(R"({
      "parameters": [{"name": "go", "type": "bool"}],
      "clips": [{"name": "loop", "length": 1, "loop": true}],
      "states": [{"name": "Loop", "clip": "loop"}, {"name": "Out"}],
      "transitions": [{"from": "Loop", "to": "Out", "hasExitTime": true, "exitTime": 0.5,
                       "conditions": [{"param": "go", "mode": "if"}]}]})");
    Step(7);  // normalised 0.7: the exit point passed while "go" was false
    // The condition is now true and the time is beyond 0.5, yet the transition has to wait for
    // 1.5.
    animator.SetBool("go", true);
    Step(3);  // 1.0
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Loop"));
    Step(3);  // 1.3
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Loop"));
    Step(3);  // 1.6: past the next pass's exit point
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Out"));
}

// Traces a 0.2 fade through its three frames. The first starts it at weight 0, the second is at
// 0.1 / 0.2 = 0.5 and the third completes it. Until then the source state stays the current one
// and the target is reported only by the "next" queries.
TEST_F(AnimFixture, CrossFadeBlendsPosesAndReportsBothClips) {
    auto& animator = MakeRig(R"({
      "parameters": [{"name": "isWalk", "type": "bool"}],
      "clips": [{"name": "idle", "length": 1, "loop": true, "tracks": [{"path": "Leg", "position": [[0, 0,0,0]]}]},
                {"name": "walk", "length": 1, "loop": true, "tracks": [{"path": "Leg", "position": [[0, 2,0,0]],
                                                                       "rotation": [[0, 0,90,0]]}]}],
      "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"}],
      "transitions": [{"from": "Idle", "to": "Walk", "duration": 0.2,
                       "conditions": [{"param": "isWalk", "mode": "if"}]}]})");
    // Idle never writes the rotation, so it is pinned to zero here; half way to Walk's 90 degrees
    // is then 45.
    leg->SetLocalRotation(Math::Euler({0, 0, 0}));
    animator.SetBool("isWalk", true);
    Step();  // the fade starts
    EXPECT_TRUE(animator.IsInTransition(0));
    Step();  // halfway
    EXPECT_NEAR(leg->localPosition().x, 1.0f, 1e-4f);
    // Idle has no rotation track: the fade runs from the rest pose.
    EXPECT_TRUE(NearQuat(leg->localRotation(), Math::Euler({0, 45, 0})));
    // The current list holds just the outgoing clip. The incoming one is in the next list, so a
    // caller that needs both during a fade must ask twice.
    ASSERT_EQ(ClipNames(animator), std::vector<std::string>{"idle"});
    EXPECT_NEAR(animator.GetCurrentAnimatorClipInfo(0)[0].weight, 0.5f, 1e-4f);
    ASSERT_EQ(animator.GetNextAnimatorClipInfo(0).size(), 1u);
    EXPECT_EQ(animator.GetNextAnimatorClipInfo(0)[0].clip->name, "walk");
    EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Walk"));
    Step();
    // With the fade complete, Walk becomes the current state and its pose applies in full.
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(ClipNames(animator), std::vector<std::string>{"walk"});
    EXPECT_NEAR(leg->localPosition().x, 2.0f, 1e-4f);
}

// Separates two cases: setting the controller already in use, which must keep state and
// parameters, and setting another, which must drop both and begin again from the new defaults.
TEST_F(AnimFixture, ReplacingTheControllerRestartsWithItsDefaults) {
    auto enemy = Controller(kEnemyLike);
    auto& animator = MakeRig(enemy);
    animator.SetBool("isWalk", true);
    // Moves the parameter away from its default of true, so that a reset becomes visible.
    animator.SetBool("hasLeftLeg", false);
    Step(3);
    ASSERT_EQ(ClipNames(animator), std::vector<std::string>{"walk"});

    // The same controller again changes nothing.
    animator.SetRuntimeAnimatorController(enemy);
    // A restart would have given true here and the idle clip below.
    EXPECT_FALSE(animator.GetBool("hasLeftLeg"));
    EXPECT_EQ(ClipNames(animator), std::vector<std::string>{"walk"});

    auto other = Controller(R"({
      "parameters": [{"name": "hasLeftLeg", "type": "bool", "default": true}, {"name": "isWalk", "type": "bool"}],
      "clips": [{"name": "crawl", "length": 1, "loop": true, "tracks": [{"path": "Leg", "position": [[0, 0,0,9]]}]}],
      "states": [{"name": "Crawl", "clip": "crawl"}]})");
    animator.SetRuntimeAnimatorController(other);
    EXPECT_EQ(animator.runtimeAnimatorController(), other.get());
    // Both controllers declare hasLeftLeg and isWalk. The old false and true must not carry over
    // by name: the new default gives true, and isWalk, which has no default, reads false.
    EXPECT_TRUE(animator.GetBool("hasLeftLeg"));
    EXPECT_FALSE(animator.GetBool("isWalk"));
    Step();
    EXPECT_EQ(ClipNames(animator), std::vector<std::string>{"crawl"});
    EXPECT_FLOAT_EQ(leg->localPosition().z, 9.0f);
    // The new state started at 0 and has had one frame of a one-second clip. Time kept from the
    // old state would give a larger value.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

TEST_F(AnimFixture, SetControllerLoadsThroughTheResourceStoreOnce) {
    AnimTest::AssetsFolder assets;
    assets.Write("animators/Walker.controller.json", kEnemyLike);
    // This animator begins with another controller, so loading by path also replaces one; the
    // second animator has none yet.
    auto& a = MakeRig(R"({"states": [{"name": "A"}]})");
    auto& b = GameObject::Create("Second").AddComponent<Animator>();
    a.SetController("animators/Walker.controller.json");
    b.SetController("animators/Walker.controller.json");
    EXPECT_EQ(a.controller, "animators/Walker.controller.json");
    ASSERT_NE(a.runtimeAnimatorController(), nullptr);
    // Equal pointers mean that the file was loaded once and the two animators share the result.
    // The controller is shared data, while parameters and the current state belong to each
    // animator, as the different clips below show.
    EXPECT_EQ(a.runtimeAnimatorController(), b.runtimeAnimatorController());
    EXPECT_EQ(a.runtimeAnimatorController()->file(), "animators/Walker.controller.json");
    a.SetBool("isWalk", true);
    Step();
    EXPECT_EQ(ClipNames(a), std::vector<std::string>{"walk"});
    EXPECT_EQ(ClipNames(b), std::vector<std::string>{"idle"});

    // A missing file is a content error, and the old controller keeps playing.
    EXPECT_THROW(a.SetController("animators/Nope.controller.json"), ContentError);
    // The failed call must not leave its own path behind: the field still names the controller
    // that is actually playing.
    EXPECT_EQ(a.controller, "animators/Walker.controller.json");
    EXPECT_EQ(ClipNames(a), std::vector<std::string>{"walk"});
}

class AnimatorReenableTests : public AnimFixture, public ::testing::WithParamInterface<bool> {};

// Switches the object off and on without a step in between, so the queries show what reactivation
// itself did and not a later transition.
TEST_P(AnimatorReenableTests, ReactivationRestartsUnlessStateIsKept) {
    const bool keep = GetParam();
    auto& animator = MakeRig(kEnemyLike);
    // Has to be set before the object is deactivated, since it decides what that cycle does to the
    // running state.
    animator.keepAnimatorStateOnDisable = keep;
    animator.SetBool("isWalk", true);
    animator.SetBool("hasLeftLeg", false);
    Step(3);
    ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"));

    animator.gameObject().SetActive(false);  // back into a pool
    animator.gameObject().SetActive(true);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).IsName("Walk"), keep);
    EXPECT_EQ(animator.GetBool("isWalk"), keep);
    // The value was set to false above. Keeping the state leaves it false; a restart brings back
    // true, hence the negation.
    EXPECT_EQ(animator.GetBool("hasLeftLeg"), !keep);  // its default is true
    // The controller stays assigned in both cases; only the playing state and the parameters may
    // be reset.
    EXPECT_NE(animator.runtimeAnimatorController(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Keep, AnimatorReenableTests, ::testing::Values(false, true));

// The compile-time checks stop the build if the hash changes or is no longer constexpr. Ids are
// signed, so a large hash turns negative: 0xe40c292c becomes -468965076. Compare ids for equality
// only.
TEST(AnimatorHashTests, StringToHashIsFnv1aAndKnownAtCompileTime) {
    static_assert(Animator::StringToHash("") == static_cast<int>(2166136261u));
    static_assert(Animator::StringToHash("a") == static_cast<int>(0xe40c292cu));
    static_assert(Animator::StringToHash("foobar") == static_cast<int>(0xbf9cf968u));
    // The names differ only in the case of the last letter, so lookups by id are case-sensitive.
    EXPECT_NE(Animator::StringToHash("isWalk"), Animator::StringToHash("isWalK"));
    EXPECT_EQ(Animator::StringToHash(std::string("hit")), Animator::StringToHash("hit"));
}

// Writes through one form and reads through the other in both directions, since both must reach
// the same stored value.
TEST_F(AnimFixture, NameAndIdAddressTheSameParameter) {
    auto& animator = MakeRig(kEnemyLike);
    const int isWalk = Animator::StringToHash("isWalk");
    const int hit = Animator::StringToHash("hit");
    animator.SetBool(isWalk, true);
    EXPECT_TRUE(animator.GetBool("isWalk"));
    animator.SetBool("isWalk", false);
    EXPECT_FALSE(animator.GetBool(isWalk));
    animator.SetTrigger(hit);
    EXPECT_TRUE(animator.GetBool("hit"));
    // No step lies between setting and resetting, so a transition cannot have consumed the
    // trigger; the reset alone clears it.
    animator.ResetTrigger(hit);
    EXPECT_FALSE(animator.GetBool("hit"));
    animator.SetTrigger("hit");
    Step();
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    // State names use the same hash as parameters. "Hit" the state and "hit" the trigger differ in
    // case and so have different ids.
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).shortNameHash, Animator::StringToHash("Hit"));
}

TEST_F(AnimFixture, UnknownOrMistypedParametersWarnAndChangeNothing) {
    auto& animator = MakeRig(kEnemyLike);
    AnimTest::LogCapture log;
    EXPECT_NO_THROW(animator.SetBool("isRun", true));
    EXPECT_TRUE(log.Contains("parameter 'isRun' does not exist"));
    // An id cannot be turned back into a name, so the warning prints the number.
    EXPECT_NO_THROW(animator.SetTrigger(Animator::StringToHash("jump")));
    EXPECT_TRUE(log.Contains("parameter with id " + std::to_string(Animator::StringToHash("jump"))));
    animator.SetBool("hit", true);  // a trigger is not a bool
    EXPECT_TRUE(log.Contains("which is a trigger"));
    EXPECT_FALSE(animator.GetBool("hit"));
    animator.SetTrigger("isWalk");
    EXPECT_FALSE(animator.GetBool("isWalk"));
    // Had either mistyped call gone through, the controller would now have left Idle for Hit or
    // Walk.
    Step(2);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// Covers an animator that was added but never given a controller. Queries return empty or zero
// results, and writes log a warning instead of throwing.
TEST_F(AnimFixture, WithoutAControllerQueriesAreEmptyAndNothingThrows) {
    auto& go = GameObject::Create("Bare");
    auto& animator = go.AddComponent<Animator>();
    AnimTest::LogCapture log;
    EXPECT_EQ(animator.runtimeAnimatorController(), nullptr);
    EXPECT_TRUE(animator.GetCurrentAnimatorClipInfo(0).empty());
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    // Zero is the hash reported when there is no state to describe.
    EXPECT_EQ(info.shortNameHash, 0);
    EXPECT_FALSE(info.IsName(""));
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_NO_THROW(animator.SetBool("isWalk", true));
    EXPECT_NO_THROW(animator.SetTrigger("hit"));
    EXPECT_FALSE(animator.GetBool("isWalk"));
    EXPECT_TRUE(log.Contains("no controller"));
    EXPECT_NO_THROW(Step(2));
}

TEST_F(AnimFixture, OtherLayersReportNothing) {
    auto& animator = MakeRig(kEnemyLike);
    AnimTest::LogCapture log;
    Step();
    // This controller has only layer 0, so index 1 is already out of range. The call logs it and
    // returns an empty result.
    EXPECT_TRUE(animator.GetCurrentAnimatorClipInfo(1).empty());
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(1).shortNameHash, 0);
    EXPECT_TRUE(log.Contains("layer index out of range"));
    EXPECT_EQ(animator.layerCount(), 1);
}

TEST_F(AnimFixture, BonesThatLeaveTheHierarchyStopMovingAndAreFoundAgainOnReturn) {
    auto& animator = MakeRig(SlideController(true));
    // Remembered now because the leg has no parent to ask once it is detached.
    Transform* body = leg->parent();
    Step(5);
    ASSERT_NEAR(leg->localPosition().x, 1.0f, 1e-4f);

    leg->SetParent(nullptr);  // a limb falls off
    leg->SetLocalPosition({-3, 0, 0});
    Step(5);
    EXPECT_EQ(leg->localPosition(), glm::vec3(-3, 0, 0));

    leg->SetParent(body, false);  // put back on reset
    Step();
    // The clock went on while the bone was away: 0.5 + 0.5 + 0.1 s is 1.1 s, and x = 2t gives 2.2.
    // Resuming where the bone left would give 1.2.
    EXPECT_NEAR(leg->localPosition().x, 2.2f, 1e-3f);

    // A destroyed bone is replaced by a new object of the same name.
    GameObject::Destroy(&leg->gameObject());
    Step();
    Transform& fresh = GameObject::Create("Leg", body).transform();
    Step();
    // Two more frames have passed, one without any Leg, so the time is 1.3 s and x is 2.6. The
    // check uses the new object because the old pointer is no longer valid to read.
    EXPECT_NEAR(fresh.localPosition().x, 2.6f, 1e-3f);
    (void)animator;
}

TEST_F(AnimFixture, PlayJumpsToAStateAtANormalisedTime) {
    auto& animator = MakeRig(SlideController(false));
    // Half of the two-second clip is 1 s. The next step adds 0.1 s before the pose is checked,
    // hence 2.2 and not 2.
    animator.Play("Slide", 0, 0.5f);
    Step();
    EXPECT_NEAR(leg->localPosition().x, 2.2f, 1e-3f);
    AnimTest::LogCapture log;
    animator.Play("Nope");
    EXPECT_TRUE(log.Contains("state 'Nope' does not exist"));
}
