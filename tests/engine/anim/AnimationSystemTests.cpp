// When and which animators the animation subsystem evaluates each frame.
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/engine/anim/AnimTestSupport.h"

using namespace Engine;
using AnimTest::AnimFixture;

namespace {

// The leg slides along x at 1 unit per second, forever.
const char* kSlide = R"({
  "clips": [{"name": "slide", "length": 10, "loop": true, "tracks": [{"path": "Leg", "position": [[0, 0,0,0], [10, 10,0,0]]}]}],
  "states": [{"name": "Slide", "clip": "slide"}]})";

/// Moves the leg in Update and reads it back in LateUpdate.
class Meddler : public Component {
public:
    // Update uses this without a check, so the test has to set it before the first frame.
    Transform* leg = nullptr;
    // The slide never reaches -1, so this value left in place would show that LateUpdate did not
    // run.
    float seenInLateUpdate = -1;
    void Update() override { leg->SetLocalPosition({100, 0, 0}); }
    void LateUpdate() override { seenInLateUpdate = leg->localPosition().x; }
};

// Fails in the IK callback, to show that one object's exception does not stop the animation of the
// others.
class Thrower : public Component {
public:
    void OnAnimatorIK(int) override { throw std::runtime_error("ik failed"); }
};

// Progress of the base layer as a share of the clip length. With the 10 s clips used here, one
// frame of 0.1 s at normal speed adds 0.01.
float Normalized(const Animator& a) { return a.GetCurrentAnimatorStateInfo(0).normalizedTime; }

}  // namespace

TEST_F(AnimFixture, EvaluatesAfterUpdateAndBeforeLateUpdate) {
    MakeRig(kSlide);
    auto& meddler = GameObject::Create("Meddler").AddComponent<Meddler>();
    meddler.leg = leg;
    Step(5);
    // Update puts the leg at 100 in every frame, so 0.5 can only remain if the pose is written
    // after Update. The value seen in LateUpdate shows it is written before that step.
    EXPECT_NEAR(leg->localPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(meddler.seenInLateUpdate, 0.5f, 1e-4f);
}

TEST_F(AnimFixture, DisabledAnimatorsAndInactiveObjectsDoNotAdvance) {
    auto& animator = MakeRig(kSlide);
    // The test expects playback to go on from 0.02 after each pause, so the state has to survive
    // being disabled.
    animator.keepAnimatorStateOnDisable = true;
    Step(2);
    animator.SetEnabled(false);
    Step(3);
    EXPECT_NEAR(Normalized(animator), 0.02f, 1e-5f);
    EXPECT_NEAR(leg->localPosition().x, 0.2f, 1e-4f);
    // The component is enabled again before its object is switched off, so the second pause comes
    // from the inactive object alone.
    animator.SetEnabled(true);
    animator.gameObject().SetActive(false);
    Step(3);
    EXPECT_NEAR(Normalized(animator), 0.02f, 1e-5f);
    animator.gameObject().SetActive(true);
    Step();
    EXPECT_NEAR(Normalized(animator), 0.03f, 1e-5f);
    // Leaving and coming back twice must not enter the same animator a second time.
    EXPECT_EQ(runtime.GetSubsystem<AnimationSystem>().animatorCount(), 1u);
}

TEST_F(AnimFixture, PlaybackFollowsAnimatorSpeedStateSpeedAndTimeScale) {
    auto& animator = MakeRig(R"({
      "clips": [{"name": "c", "length": 10, "loop": true}],
      "states": [{"name": "Fast", "clip": "c", "speed": 3}]})");
    animator.speed = 2;
    Step(5);  // 0.5 s x 2 x 3
    EXPECT_NEAR(Normalized(animator), 0.3f, 1e-4f);
    // The reported speed is the product of animator speed 2 and state speed 3, without the time
    // scale.
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).speed, 6.0f);
    Time::SetTimeScale(0);
    Step(5);
    EXPECT_NEAR(Normalized(animator), 0.3f, 1e-4f);
    Time::SetTimeScale(0.5f);
    Step(5);
    // At half scale 0.5 s counts as 0.25 s; times 6 that is 1.5 s of a 10 s clip, so 0.15 is added
    // to the 0.3 from before.
    EXPECT_NEAR(Normalized(animator), 0.45f, 1e-4f);
}

TEST(AnimationSystemTests, AdoptsAnimatorsEnabledBeforeItWasAdded) {
    Runtime runtime;
    auto& root = GameObject::Create("Enemy");
    Transform& leg = GameObject::Create("Leg", &root.transform()).transform();
    auto& animator = root.AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(AnimTest::Controller(kSlide));
    auto& idle = GameObject::Create("Idle").AddComponent<Animator>();
    idle.SetEnabled(false);
    runtime.Frame(0.1f);
    EXPECT_EQ(leg.localPosition().x, 0.0f);  // nothing evaluates animators yet

    auto& system = runtime.AddSubsystem<AnimationSystem>();
    // Idle was disabled before the subsystem came, so only the animator on Enemy is taken in.
    EXPECT_EQ(system.animatorCount(), 1u);
    runtime.Frame(0.1f);
    // One evaluated frame gives 0.1; the frame that ran before the subsystem was added is not made
    // up for.
    EXPECT_NEAR(leg.localPosition().x, 0.1f, 1e-4f);
    GameObject::Destroy(&root);
    runtime.Frame(0.1f);
    EXPECT_EQ(system.animatorCount(), 0u);
}

TEST_F(AnimFixture, AFailingIKCallbackIsLoggedAndOthersStillAnimate) {
    auto& first = MakeRig(kSlide);
    first.gameObject().AddComponent<Thrower>();
    // MakeRig points the fixture's leg at the newest rig, so the first leg has to be saved before
    // the second call.
    Transform* firstLeg = leg;
    auto& second = MakeRig(kSlide);
    AnimTest::LogCapture log;
    Step(2);
    EXPECT_TRUE(log.Contains("ik failed"));
    EXPECT_NEAR(firstLeg->localPosition().x, 0.2f, 1e-4f);
    EXPECT_NEAR(leg->localPosition().x, 0.2f, 1e-4f);
    EXPECT_NEAR(Normalized(second), 0.02f, 1e-5f);
}
