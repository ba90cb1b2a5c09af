// The magazine's shots, the timeline of a two-plunger pull, and the pool's recycling.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/CombatTestSupport.h"

using namespace CombatTest;
using Vandrel::Plunger;
using Vandrel::PlungersMagazine;
using Vandrel::PlungersMagazinePool;

namespace {

// Step for the timeline tolerances: waits are checked to within one or two frames.
constexpr float kFrame = 1.0f / 60.0f;

// Adds nothing to ArmedWorld. GoogleTest builds a new fixture for each test, so each starts with
// an unshot magazine in the gun.
struct MagazineTests : ::testing::Test, ArmedWorld {};

}  // namespace

TEST_F(MagazineTests, PlungersFireInSocketOrderAndTheLastShotHandsTheGunAFreshMagazine) {
    // No frame runs in this test, so each change it checks happens inside the calls to Shoot. The
    // points need no target behind them.
    magazine.Shoot({-3, 1, 8});
    EXPECT_EQ(a.GetCurrentState(), a.stateShoot.get());
    EXPECT_EQ(b.GetCurrentState(), b.stateAvailable.get());
    EXPECT_EQ(gun.GetPlungersMagazine(), &magazine);
    EXPECT_TRUE(magazine.rope->ropeRenderer->enabled());

    magazine.Shoot({3, 1, 8});
    EXPECT_EQ(b.GetCurrentState(), b.stateShoot.get());
    // The gun changes magazines as soon as the last plunger is fired, not when it lands or is
    // pulled, so the old magazine finishes its pull on its own.
    PlungersMagazine* fresh = gun.GetPlungersMagazine();
    ASSERT_NE(fresh, &magazine);
    EXPECT_TRUE(fresh->CanShoot());
    EXPECT_TRUE(IsHandedOut(*fresh));
    EXPECT_TRUE(IsHandedOut(magazine));  // still busy with its plungers in flight
}

TEST_F(MagazineTests, TimelineOfATwoPlungerPull) {
    const auto& s = world.settings;
    SpyTarget& left = world.Spy({-3, 1, 8});
    SpyTarget& right = world.Spy({3, 1, 8});
    magazine.Shoot(left.GetPosition());
    ASSERT_TRUE(Until([&] { return left.sucked.size() == 1; }));
    EXPECT_TRUE(magazine.CanShoot());  // one plunger still to shoot: no pull yet
    magazine.Shoot(right.GetPosition());
    ASSERT_TRUE(Until([&] { return right.sucked.size() == 1; }));
    // The zero of the timeline is the moment the second plunger sticks, because that hit orders
    // the pull. The first hit does not start the clock.
    const float t0 = right.sucked[0];

    // 0: no more shots, rope at its pull length factor and starting to turn red.
    EXPECT_FALSE(magazine.CanShoot());
    // The length factor switches at once, while the colour takes the whole pre-pull time.
    EXPECT_FLOAT_EQ(magazine.rope->currentRopleLengthMultiplier, s.pullRopeLengthMultiplier);
    world.Seconds(s.plungerRopePrePullTime * 0.5f);
    const glm::vec4 halfway = magazine.rope->GetRopeColor();
    // From white to red only green and blue fall. Halfway, green is about 0.5 and red is still 1.
    EXPECT_NEAR(halfway.g, 0.5f, 0.1f);
    EXPECT_FLOAT_EQ(halfway.r, 1.0f);
    EXPECT_TRUE(left.started.empty());

    // pre-pull: both plungers enter their pull, targets told.
    ASSERT_TRUE(Until([&] { return left.started.size() == 1 && right.started.size() == 1; }));
    EXPECT_NEAR(left.started[0] - t0, s.plungerRopePrePullTime, kFrame + 1e-4f);
    EXPECT_NEAR(right.started[0] - t0, s.plungerRopePrePullTime, kFrame + 1e-4f);
    EXPECT_EQ(magazine.rope->GetRopeColor(), glm::vec4(1, 0, 0, 1));

    // + pull: targets told the pull is over; models start shrinking.
    ASSERT_TRUE(Until([&] { return left.finished.size() == 1 && right.finished.size() == 1; }));
    // The expected time is the sum of the two waits so far, and the tolerance is now two frames.
    EXPECT_NEAR(left.finished[0] - t0, s.plungerRopePrePullTime + s.plungerRopePullTime, 2 * kFrame + 1e-4f);
    // The targets are released first, but the magazine stays out of the pool until its models have
    // shrunk. Handing it out earlier would reuse plungers that are still visible.
    EXPECT_TRUE(IsHandedOut(magazine));

    // + scale: the magazine is back in its pool; rope and plungers hidden.
    const float total = s.plungerRopePrePullTime + s.plungerRopePullTime + s.plungerPullScaleTime;
    // Being idle again marks the end of the whole sequence. Rope, plungers and spring are checked
    // right after it, so they must be cleaned up by the time the magazine can be reused.
    ASSERT_TRUE(Until([&] { return IsIdle(magazine); }));
    EXPECT_NEAR(world.Now() - t0, total, 2 * kFrame + 1e-4f);
    EXPECT_FALSE(IsHandedOut(magazine));
    EXPECT_FALSE(magazine.rope->ropeRenderer->enabled());
    EXPECT_EQ(a.GetCurrentState(), a.stateHidden.get());
    EXPECT_EQ(b.GetCurrentState(), b.stateHidden.get());
    EXPECT_EQ(a.GetPosition(), glm::vec3(0, -5, -5));
    EXPECT_FALSE(a.pullSpring);
}

TEST_F(MagazineTests, ReturningTwiceIsHarmlessAndAReturnCancelsThePendingSteps) {
    SpyTarget& left = world.Spy({-3, 1, 8});
    SpyTarget& right = world.Spy({3, 1, 8});
    magazine.Shoot(left.GetPosition());
    magazine.Shoot(right.GetPosition());
    ASSERT_TRUE(Until([&] { return right.sucked.size() == 1 && left.sucked.size() == 1; }));
    // Both plungers have just stuck, so the pull is ordered but its pre-pull time is still running
    // when the magazine goes back.
    PlungersMagazinePool::Return(magazine);
    // Taken after the first return, so the second one must leave the size as it is.
    const size_t idle = PlungersMagazinePool::cached().size();
    PlungersMagazinePool::Return(magazine);
    EXPECT_EQ(PlungersMagazinePool::cached().size(), idle);
    world.Seconds(2.0f);
    EXPECT_TRUE(left.started.empty());  // the pull was ordered but never began
    // Counts this magazine alone. A duplicate entry would let the pool hand the same magazine out
    // twice.
    EXPECT_EQ(std::count(PlungersMagazinePool::cached().begin(), PlungersMagazinePool::cached().end(), &magazine), 1);
}

TEST_F(MagazineTests, PreResetReturnsEveryHandedOutMagazine) {
    // Empties the idle queue, so that the three entries found at the end can only come from the
    // reset.
    Vandrel::PlungersMagazinePool::cached().clear();
    Engine::GameObject::Create("Pool").AddComponent<PlungersMagazinePool>();
    auto& second = world.BuildMagazine();
    auto& third = world.BuildMagazine();
    // Puts the magazines straight into the list. The gun's own magazine is already there, which
    // makes three in the order magazine, second, third. The return runs from the back, so the idle
    // queue becomes third, second, magazine.
    PlungersMagazinePool::retrieved().push_back(&second);
    PlungersMagazinePool::retrieved().push_back(&third);
    ASSERT_EQ(PlungersMagazinePool::retrieved().size(), 3u);
    Korvask::Events::PreReset.Call();
    EXPECT_TRUE(PlungersMagazinePool::retrieved().empty());
    ASSERT_EQ(PlungersMagazinePool::cached().size(), 3u);
    // The last handed out goes back first.
    EXPECT_EQ(PlungersMagazinePool::cached()[0], &third);
    EXPECT_EQ(PlungersMagazinePool::cached()[2], &magazine);
}

TEST_F(MagazineTests, TheHeadOfTheIdleQueueIsHandedOutFirst) {
    auto& idle = PlungersMagazinePool::cached();
    // Read before the call, because retrieving takes the magazine off the front of the queue.
    PlungersMagazine* head = idle.front().Get();
    EXPECT_EQ(&PlungersMagazinePool::Retrieved(), head);
    EXPECT_TRUE(IsHandedOut(*head));
}
