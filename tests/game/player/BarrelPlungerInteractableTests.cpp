// Barrels: frozen by a plunger, joined to it during the pull, exploding once per enemy on
// an attached enemy part, and recalling the magazine that pulled them.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContent.h"
#include "framework/FrameworkContent.h"
#include "framework/pool/PoolsManager.h"
#include "game/CombatTestSupport.h"
#include "game/player/BarrelExplosionParticle.h"

using namespace CombatTest;
using Vandrel::BarrelExplosionParticle;
using Vandrel::BarrelPlungerInteractable;

namespace {

// Sets up a combat world with a pooled explosion effect and checks a barrel from the hit of a
// plunger to its own removal. Some tests hand the barrel made-up contacts through Touch, which
// fixes the order and place of each touch; others fire a magazine or let an enemy walk and leave
// the contact to the physics. Results are read from the enemies' onKilled signal, the active
// effects in the pool and the barrel's joint and body. A barrel is removed only when a frame runs,
// so tests on its removal take a Ref first and ask that afterwards.
struct BarrelTests : ::testing::Test {
    World world;
    // The world member already exists when this body runs. Content types are registered and the
    // asset root is set before the prefab is loaded, and the pool needs that prefab to supply
    // explosions.
    BarrelTests() {
        Engine::RegisterRenderContent();
        Korvask::RegisterFrameworkContent();
        Vandrel::RegisterCombatContent();
        Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
        Korvask::Pool::PoolsManager::AddElementPrefab(*Engine::Resources::LoadPrefab("prefabs/BarrelExplosion.json"));
    }
    // Runs before the world member is destroyed, so the resources are cleared while the world
    // still stands.
    ~BarrelTests() override { Engine::Resources::Clear(); }

    // Counts the effects active at this moment, not the explosions made so far.
    size_t Explosions() const {
        return Korvask::Pool::PoolsManager::GetActiveElements<BarrelExplosionParticle>().size();
    }
    // A contact as the physics step reports it to the barrel.
    static Engine::Collision Touch(Vandrel::EnemyBallPart& part, const glm::vec3& at) {
        // The collision is seen from the barrel's side, so it names the enemy part and its body.
        // The contact begins with the point where the explosion is expected to appear.
        Engine::Collision c;
        c.gameObject = &part.gameObject();
        c.rigidbody = part.body.Get();
        c.contacts.push_back({at, {0, 0, 1}, 0.0f});
        return c;
    }
    bool Alive(const Engine::Ref<BarrelPlungerInteractable>& barrel) const { return static_cast<bool>(barrel); }
};

}  // namespace

TEST_F(BarrelTests, SeveralPartsOfOneEnemyInOneStepGiveOneKillTwoEnemiesGiveTwo) {
    World::Humanoid first = world.Enemy({0, 0, 5});
    World::Humanoid second = world.Enemy({3, 0, 5});
    int kills = 0;
    Engine::Connection heard1 = first.enemy->onKilled.Connect([&] { ++kills; });
    Engine::Connection heard2 = second.enemy->onKilled.Connect([&] { ++kills; });
    auto& barrel = world.Barrel({1.5f, 1, 5});
    // No frame runs between the three touches, so they act as contacts of one step. The second
    // hits the same enemy and must add neither a kill nor an effect; the third hits another enemy
    // and adds one of each.
    barrel.OnCollisionEnter(Touch(*first.leftHand[0], {1, 1, 5}));
    barrel.OnCollisionEnter(Touch(*first.body, {1, 1.5f, 5}));
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Explosions(), 1u);
    barrel.OnCollisionEnter(Touch(*second.rightHand[0], {2, 1, 5}));
    EXPECT_EQ(kills, 2);
    EXPECT_EQ(Explosions(), 2u);
    EXPECT_TRUE(first.head->IsDetached());
    EXPECT_TRUE(second.head->IsDetached());
    // The explosion stands where the contact was.
    auto effects = Korvask::Pool::PoolsManager::GetActiveElements<BarrelExplosionParticle>();
    // The first effect belongs to the first touch at (1, 1, 5), not to the ignored one at height
    // 1.5.
    EXPECT_EQ(effects[0]->GetPosition(), glm::vec3(1, 1, 5));
    EXPECT_TRUE(effects[0]->particle->isPlaying());  // the pool switching it on starts it
    // The barrel goes at the end of the frame.
    Engine::Ref<BarrelPlungerInteractable> ref(&barrel);
    // After this frame the barrel reference may no longer be used; only the Ref can tell that the
    // object is gone.
    world.Frames(1);
    EXPECT_FALSE(Alive(ref));
}

TEST_F(BarrelTests, ADetachedPartOrAnythingElseDoesNotSetItOff) {
    World::Humanoid enemy = world.Enemy({0, 0, 5});
    // Breaks the last part of the arm first, so the touch comes from a limb that no longer belongs
    // to a living enemy's body.
    enemy.leftHand.back()->OnLimbBroken();
    auto& barrel = world.Barrel({1.5f, 1, 5});
    barrel.OnCollisionEnter(Touch(*enemy.leftHand.back(), {1, 1, 5}));
    Engine::GameObject& wall = world.Wall({0, 0, 9});
    Engine::Collision onWall;
    onWall.gameObject = &wall;
    onWall.contacts.push_back({{0, 0, 8.75f}, {0, 0, -1}, 0.0f});
    barrel.OnCollisionEnter(onWall);
    // A barrel that had gone off would be removed during this frame, so the checks below wait for
    // it.
    world.Frames(1);
    EXPECT_EQ(Explosions(), 0u);
    EXPECT_FALSE(enemy.enemy->IsKilled());
    Engine::Ref<BarrelPlungerInteractable> ref(&barrel);
    EXPECT_TRUE(Alive(ref));
}

TEST_F(BarrelTests, FreezesOnTheHitJoinsThePlungerDuringThePullAndLetsGoAfter) {
    auto& gun = world.Gun();
    auto& magazine = world.Magazine(gun);
    auto& barrel = world.Barrel({-3, 1, 8});
    auto& plunger = *magazine.plungers[0];
    EXPECT_FALSE(barrel.GetRigidbody()->isKinematic());  // loose from creation
    magazine.Shoot(barrel.GetPosition());
    // Time for the plunger to fly to the barrel and stick.
    world.Seconds(0.3f);
    ASSERT_TRUE(plunger.IsSuckedToBarrel());
    EXPECT_TRUE(barrel.GetRigidbody()->isKinematic());
    // The barrel remembers which magazine hit it, and needs this later to recall it.
    EXPECT_EQ(barrel.plungersMagazine.Get(), &magazine);

    magazine.Shoot({3, 1, -100});  // out of zone: the magazine pulls
    // Covers the second plunger's flight and the wait before the pull, so the checks fall inside
    // the pull itself.
    world.Seconds(0.45f + world.settings.plungerRopePrePullTime);  // 20 steps to go out of zone
    EXPECT_EQ(plunger.GetCurrentState(), plunger.statePullToAnotherPlunger.get());
    // The hit froze the body, and a kinematic body would not follow a joint, so it has to be loose
    // again for the pull.
    EXPECT_FALSE(barrel.GetRigidbody()->isKinematic());
    ASSERT_TRUE(barrel.joint);
    EXPECT_EQ(barrel.joint->connectedBody(), plunger.body.Get());

    // The pull time plus a small margin, after which the joint must be gone.
    world.Seconds(world.settings.plungerRopePullTime + 0.05f);
    EXPECT_FALSE(barrel.joint);
}

TEST_F(BarrelTests, APulledBarrelThatMissedTheEnemyStillExplodesLaterAndRecallsItsMagazine) {
    auto& gun = world.Gun();
    auto& magazine = world.Magazine(gun);
    auto& barrel = world.Barrel({-3, 1, 8});
    magazine.Shoot(barrel.GetPosition());
    world.Seconds(0.3f);
    ASSERT_EQ(barrel.plungersMagazine.Get(), &magazine);
    // Its magazine was handed out again meanwhile (say the pull ended); the barrel keeps it.
    World::Humanoid enemy = world.Enemy({0, 0, 20});
    // Only one plunger was fired, so no pull is running: the explosion must work from the
    // remembered magazine alone.
    barrel.OnCollisionEnter(Touch(*enemy.body, {0, 1.5f, 19}));
    EXPECT_TRUE(enemy.enemy->IsKilled());
    // The recall is visible in two places: the magazine is back in the pool's idle list, and its
    // plunger is hidden instead of stuck.
    auto& idle = Vandrel::PlungersMagazinePool::cached();
    EXPECT_NE(std::find(idle.begin(), idle.end(), &magazine), idle.end());
    EXPECT_EQ(magazine.plungers[0]->GetCurrentState(), magazine.plungers[0]->stateHidden.get());
}

TEST_F(BarrelTests, AnEnemyWalkingIntoARestingBarrelDies) {
    // The player stands behind the barrel as seen from the enemy: enemy at z 4, barrel at 0,
    // player at -20. The walk therefore leads through the barrel.
    Vandrel::Player& player = world.PlayerAt({0, 0, -20});
    (void)player;
    World::Humanoid enemy = world.Enemy({0, 0, 4});
    auto& barrel = world.Barrel({0, 1.2f, 0}, 0.6f);
    barrel.GetRigidbody()->SetIsKinematic(true);  // resting (no ground in this world)
    barrel.GetRigidbody()->SetIsKinematic(false);
    // With no ground to rest on, gravity would drop the barrel out of the enemy's way during the
    // walk.
    barrel.GetRigidbody()->SetUseGravity(false);
    int kills = 0;
    Engine::Connection heard1 = enemy.enemy->onKilled.Connect([&] { ++kills; });
    enemy.enemy->OnWalk();
    // Here the contact comes from the physics steps and not from Touch. Several parts may meet the
    // barrel, yet one kill and one effect are expected.
    world.Seconds(3.0f);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(Explosions(), 1u);
}

TEST_F(BarrelTests, PreResetRemovesTheBarrel) {
    auto& barrel = world.Barrel({0, 1, 0});
    Engine::Ref<BarrelPlungerInteractable> ref(&barrel);
    Korvask::Events::PreReset.Call();
    // The event only starts the removal; the barrel is checked once a frame has passed.
    world.Frames(1);
    EXPECT_FALSE(Alive(ref));
}
