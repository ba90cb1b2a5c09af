// Particle effects run headless: the barrel explosion must burst, fade and end on
// time, whether or not anything draws it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

namespace {

// Drives a ParticleSystem through a headless Runtime and checks its particle counts, play state,
// velocities, colours and positions. Most tests build a one-shot burst with MakeBurst, sometimes
// adjust its fields, then advance time with Frames in steps of 1/60 s. Where a test needs finer
// control than a frame allows, it creates the effect without play-on-awake, calls Play and passes
// its own time step to Simulate. The first step after playback starts fires the bursts due at time
// 0, so counts are read after at least one step.
class ParticleSystemTests : public ::testing::Test {
protected:
    ParticleSystem& MakeBurst(int count, float lifetime, bool playOnAwake = true) {
        GameObject& go = GameObject::Create("Explosion");
        go.SetActive(false);  // configure before it wakes, as content does
        auto& ps = go.AddComponent<ParticleSystem>();
        ps.duration = 1.0f;
        ps.looping = false;
        ps.playOnAwake = playOnAwake;
        ps.startLifetime = lifetime;
        ps.startSpeed = FloatRange(2.0f, 4.0f);
        ps.bursts = {{0.0f, count}};
        // Activation starts playback when playOnAwake is set, so the fields above must be filled
        // in by now. Fields that a test changes later still count if they are set before the first
        // frame.
        go.SetActive(true);
        return ps;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(1.0f / 60.0f);
    }
    // Googletest builds a new fixture for each test, so elapsed time does not carry over from one
    // test to the next.
    Runtime rt;
};

struct BurstCase {
    int count;
    float lifetime;
};

class ParticleBurstTests : public ParticleSystemTests, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(ParticleBurstTests, ABurstSpawnsItsCountAndAllDieAfterTheirLifetime) {
    const auto [count, lifetime] = GetParam();
    ParticleSystem& ps = MakeBurst(count, lifetime);
    EXPECT_TRUE(ps.isPlaying());
    Frames(1);
    EXPECT_EQ(ps.particleCount(), count);
    // Still alive just before the lifetime ends (the frame they were born on counts 0).
    const int lifeFrames = static_cast<int>(lifetime * 60.0f);
    // With a 0.5 s lifetime, lifeFrames is 30: this makes 29 frames in total and an age of 28/60 =
    // 0.467 s, still alive. Three more frames bring the age to 31/60 = 0.517 s, past the end.
    Frames(lifeFrames - 2);
    EXPECT_EQ(ps.particleCount(), count);
    Frames(3);
    EXPECT_EQ(ps.particleCount(), 0);
    // Once its one cycle is over too, the effect has finished for good.
    Frames(61);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.IsAlive());
    EXPECT_EQ(ps.particleCount(), 0);
}

// The last case outlives the 1 s emission cycle, so its particles must stay alive after emission
// is over. The first two die while the cycle is still running.
INSTANTIATE_TEST_SUITE_P(Bursts, ParticleBurstTests,
                         ::testing::Values(BurstCase{1, 0.5f}, BurstCase{25, 0.5f}, BurstCase{200, 1.5f}));

TEST_F(ParticleSystemTests, BurstsLaterInTheCycleWaitForTheirTime) {
    ParticleSystem& ps = MakeBurst(5, 3.0f);
    ps.bursts.push_back({0.5f, 7});
    // MakeBurst has already started playback with one burst. Stopping with clear and playing again
    // starts a cycle from zero that holds both bursts.
    ps.Stop(true);
    ps.Play();
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 5);
    Frames(27);  // 28/60 s < 0.5 s
    EXPECT_EQ(ps.particleCount(), 5);
    // 31 frames make 0.517 s, so the second burst has fired: 5 + 7 = 12. The 3 s lifetime keeps
    // the first five in the count.
    Frames(3);
    EXPECT_EQ(ps.particleCount(), 12);
}

TEST_F(ParticleSystemTests, StopEndsEmissionAndLetsTheLivingPlayOut) {
    GameObject& go = GameObject::Create("Fountain");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.looping = true;
    ps.rateOverTime = 60.0f;
    ps.startLifetime = 1.0f;
    ps.Play();
    Frames(30);
    const int before = ps.particleCount();
    // 60 particles per second over 30 frames gives about 30. The range leaves room for how
    // fractions of a particle are rounded at the first and last frame.
    EXPECT_GE(before, 28);
    EXPECT_LE(before, 31);
    ps.Stop();
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_FALSE(ps.isPlaying());
    Frames(10);
    EXPECT_EQ(ps.particleCount(), before);  // none born, none yet old enough to die
    // At frame 100 even a particle born on frame 30, the last before Stop, is 70/60 = 1.17 s old,
    // past its 1 s lifetime.
    Frames(60);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTests, StopWithClearRemovesTheLivingAtOnce) {
    ParticleSystem& ps = MakeBurst(10, 2.0f);
    Frames(1);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTests, LoopingRepeatsItsBurstsEveryCycle) {
    // The 5 s lifetime exceeds the 61 frames run here, so no particle dies and the count grows by
    // four for each cycle begun: at 0 s, 0.5 s and 1.0 s.
    ParticleSystem& ps = MakeBurst(4, 5.0f);
    ps.looping = true;
    ps.duration = 0.5f;
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 4);
    Frames(30);  // past 0.5 s: the second cycle has begun
    EXPECT_EQ(ps.particleCount(), 8);
    Frames(30);
    EXPECT_EQ(ps.particleCount(), 12);
    EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleSystemTests, WithoutPlayOnAwakeNothingHappensUntilPlay) {
    ParticleSystem& ps = MakeBurst(6, 1.0f, false);
    Frames(5);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
    ps.Play();
    // The frames spent waiting do not use up the cycle: the burst at time 0 fires on the first
    // frame after Play.
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 6);
}

TEST_F(ParticleSystemTests, ReactivatingReplaysAndDeactivatingClears) {
    ParticleSystem& ps = MakeBurst(6, 5.0f);
    Frames(70);  // one-shot cycle over, particles still alive
    EXPECT_EQ(ps.particleCount(), 6);
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.particleCount(), 0);
    ps.gameObject().SetActive(true);  // a pool handing the effect out again
    Frames(1);
    // Six rather than twelve: the earlier particles are gone and the cycle has started over from
    // its first burst.
    EXPECT_EQ(ps.particleCount(), 6);
}

TEST_F(ParticleSystemTests, GravityPullsAndSpeedStaysInItsRange) {
    ParticleSystem& ps = MakeBurst(50, 2.0f, false);
    ps.gravityModifier = 1.0f;
    ps.shape = ParticleSystem::Shape::Point;
    ps.Play();
    // A tiny step fires the burst while leaving the velocities close to their starting values,
    // which serve as the baseline below.
    ps.Simulate(1e-4f);
    ASSERT_EQ(ps.particleCount(), 50);
    for (const auto& p : ps.particles()) {
        EXPECT_GE(glm::length(p.velocity), 2.0f - 1e-4f);
        EXPECT_LE(glm::length(p.velocity), 4.0f + 1e-4f);
    }
    std::vector<float> vy;
    for (const auto& p : ps.particles()) vy.push_back(p.velocity.y);
    ps.Simulate(0.5f);
    // Half a second of gravity takes 9.81 * 0.5 = 4.905 off each vertical speed. Comparing by
    // index works because the 2 s lifetime removes no particle between the two readings.
    for (size_t i = 0; i < vy.size(); ++i) EXPECT_NEAR(ps.particles()[i].velocity.y, vy[i] - 9.81f * 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTests, ParticlesFadeOutAndRespectTheCap) {
    ParticleSystem& ps = MakeBurst(500, 1.0f, false);
    ps.maxParticles = 120;
    ps.startColor = {1, 0.5f, 0, 1};
    ps.Play();
    ps.Simulate(1e-4f);
    EXPECT_EQ(ps.particleCount(), 120);
    const auto& p = ps.particles().front();
    EXPECT_NEAR(ps.CurrentColor(p).a, 1.0f, 1e-3f);
    ps.Simulate(0.75f);
    // At 0.75 s of a 1 s lifetime a quarter of the alpha is left, while green keeps its starting
    // value: the fade touches alpha and not the colour.
    EXPECT_NEAR(ps.CurrentColor(ps.particles().front()).a, 0.25f, 1e-3f);
    EXPECT_NEAR(ps.CurrentColor(ps.particles().front()).g, 0.5f, 1e-6f);
}

TEST_F(ParticleSystemTests, WorldSpaceParticlesStartAtTheEmitter) {
    ParticleSystem& ps = MakeBurst(20, 1.0f, false);
    ps.transform().SetPosition({10, 2, -4});
    ps.shapeRadius = 0.5f;
    ps.Play();
    ps.Simulate(1e-5f);
    // The extra 0.01 over the shape radius covers rounding and the drift of one step, at most 4 *
    // 1e-5. Particles left around the world origin would be about 11 units away and fail.
    for (const auto& p : ps.particles()) EXPECT_LE(glm::distance(ps.WorldPosition(p), glm::vec3(10, 2, -4)), 0.51f);
}

}  // namespace
