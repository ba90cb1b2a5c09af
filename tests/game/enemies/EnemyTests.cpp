// The enemy: the limb-loss decision table, gaits and speeds, the "hit" pause, the near
// and kill checks against the player, the face, and the tutorial's body points.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/render/Texture.h"
#include "game/CombatTestSupport.h"

using namespace CombatTest;
using Vandrel::Enemy;
using Vandrel::EnemyBallPart;

namespace {

// Walks on "isWalk"; any state jumps to a short "hit" clip on the trigger, which then
// goes back to walking.
const char* kController = R"({
  "parameters": [
    {"name": "hit", "type": "trigger"},
    {"name": "isWalk", "type": "bool", "default": false},
    {"name": "hasLeftLeg", "type": "bool", "default": true},
    {"name": "hasRightLeg", "type": "bool", "default": true},
    {"name": "hasLeftHand", "type": "bool", "default": true},
    {"name": "hasRightHand", "type": "bool", "default": true}],
  "clips": [
    {"name": "idle", "length": 1, "loop": true, "tracks": []},
    {"name": "walk", "length": 1, "loop": true, "tracks": []},
    {"name": "hit", "length": 0.3, "loop": false, "tracks": []}],
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"}, {"name": "Hit", "clip": "hit"}],
  "defaultState": "Idle",
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"param": "isWalk", "mode": "if"}], "duration": 0},
    {"from": "any", "to": "Hit", "conditions": [{"param": "hit", "mode": "if"}], "duration": 0},
    {"from": "Hit", "to": "Walk", "hasExitTime": true, "exitTime": 1, "duration": 0}]
})";

// A one-pixel texture. The face tests compare texture addresses, not pixels, so the red value
// merely makes the three contents differ.
std::unique_ptr<Engine::Texture> Pixel(uint8_t r) { return Engine::Texture::FromPixels(1, 1, {r, 0, 0, 255}); }

// A walking-capable enemy at the origin with the player 30 m behind it on z, far enough that a
// test must move the player to bring the two together. The settings hold bare pointers to the
// three textures, so the fixture owns them for the length of the test.
struct EnemyTests : ::testing::Test {
    World world;
    std::unique_ptr<Engine::Texture> smile = Pixel(10), angry = Pixel(20), excited = Pixel(30);
    Vandrel::Player& player = world.PlayerAt({0, 0, -30});
    World::Humanoid h;

    // The texture lists are filled before the enemy is built. With a single texture in each list,
    // a choice from that list can have one outcome, so the tests can name the expected face. The
    // test controller is then put on the finished enemy.
    EnemyTests() {
        world.settings.enemySmileTextures = {smile.get()};
        world.settings.enemyAngryTextures = {angry.get()};
        world.settings.enemyExcitedTextues = {excited.get()};
        h = world.Enemy({0, 0, 0});
        h.enemy->SetAnimator(Engine::AnimatorControllerAsset::Parse(kController, "animators/Test.controller.json"));
    }
    Enemy& enemy() { return *h.enemy; }
    bool Param(int id) { return enemy().GetAnimator()->GetBool(id); }
    // States are compared by address: the enemy owns one object per state, so identity tells which
    // one is current.
    bool In(const Enemy::EnemyState* s) { return enemy().GetCurrentState() == s; }
    // Steps whole frames until the next frame number that is a multiple of `n` has run.
    void ToFrameMultipleOf(int n) {
        // The frame is run before the test of the number, so a call made on a multiple moves on to
        // the next one: with n = 5, a call at frame 10 stops at 15.
        do world.Frames(1);
        while (Engine::Time::frameCount() % n != 0);
    }
};

// The limb-loss decision table: limb roots detached one after another, and the state
// expected after each.
enum Limb { LL, RL, LH, RH };

// The two lists run in parallel: states[i] is what must hold right after order[i] is lost, so
// states needs at least as many entries as order.
struct LossCase {
    const char* name;
    std::vector<Limb> order;
    std::vector<const char*> states;  // after each loss
};

// Lets the test framework print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const LossCase& c) { return os << c.name; }

// EnemyTests already derives from the framework's Test class, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class LimbLoss : public EnemyTests, public ::testing::WithParamInterface<LossCase> {
protected:
    // The limb's first link, where the loss of the whole limb is noticed. The default branch
    // serves RH, so a new Limb value would need its own case.
    EnemyBallPart& Root(Limb l) {
        switch (l) {
            case LL: return *h.leftLeg[0];
            case RL: return *h.rightLeg[0];
            case LH: return *h.leftHand[0];
            default: return *h.rightHand[0];
        }
    }
    // Turns the current state's address into the word used in the table, so a mismatch reads as
    // two names. A state not listed here gives "?", which matches no row.
    std::string StateName() {
        const Enemy::EnemyState* s = enemy().GetCurrentState();
        if (s == enemy().stateIdle.get()) return "Idle";
        if (s == enemy().stateWalk.get()) return "Walk";
        if (s == enemy().stateNoLeftLeg.get()) return "NoLeftLeg";
        if (s == enemy().stateNoRightLeg.get()) return "NoRightLeg";
        if (s == enemy().stateTwoHands.get()) return "TwoHands";
        if (s == enemy().stateNoLeftHand.get()) return "NoLeftHand";
        if (s == enemy().stateNoRightHand.get()) return "NoRightHand";
        if (s == enemy().stateKilled.get()) return "Killed";
        return "?";
    }
};

}  // namespace

// No frame runs between the losses. The state must therefore change inside OnLimbBroken itself,
// and the timed cascade gets no chance to take further limbs and disturb the row.
TEST_P(LimbLoss, FollowsTheDecisionTable) {
    const LossCase& c = GetParam();
    enemy().OnWalk();
    for (size_t i = 0; i < c.order.size(); ++i) {
        Root(c.order[i]).OnLimbBroken();
        EXPECT_EQ(StateName(), c.states[i]) << "after loss " << i;
    }
}

// While both legs are on, lost hands leave the gait at Walk, but they are remembered. In
// HandFirstThenLegs the second leg leads straight to NoLeftHand, skipping TwoHands, because the
// left hand is already gone. In AllFourHandsFirst the last leg kills for the same reason.
INSTANTIATE_TEST_SUITE_P(
    Table, LimbLoss,
    ::testing::Values(LossCase{"HandWithLegsOn", {LH}, {"Walk"}}, LossCase{"BothHandsWithLegsOn", {LH, RH}, {"Walk", "Walk"}},
                      LossCase{"LeftLeg", {LL}, {"NoLeftLeg"}}, LossCase{"RightLeg", {RL}, {"NoRightLeg"}},
                      LossCase{"BothLegs", {LL, RL}, {"NoLeftLeg", "TwoHands"}},
                      LossCase{"LegsThenLeftHand", {RL, LL, LH}, {"NoRightLeg", "TwoHands", "NoLeftHand"}},
                      LossCase{"LegsThenRightHand", {LL, RL, RH}, {"NoLeftLeg", "TwoHands", "NoRightHand"}},
                      LossCase{"HandFirstThenLegs", {LH, LL, RL}, {"Walk", "NoLeftLeg", "NoLeftHand"}},
                      LossCase{"AllFour", {LL, RL, LH, RH}, {"NoLeftLeg", "TwoHands", "NoLeftHand", "Killed"}},
                      LossCase{"AllFourHandsFirst", {RH, LH, RL, LL}, {"Walk", "Walk", "NoRightLeg", "Killed"}}));

// Follows one enemy through a whole life: each loss clears its own flag and leaves the others, and
// isWalk stays true even when the enemy is down to one hand.
TEST_F(EnemyTests, GaitsSetTheirAnimatorParametersAndNeverSetThemBack) {
    EXPECT_TRUE(In(enemy().stateIdle.get()));
    EXPECT_FALSE(Param(Enemy::IsWalkBoolHash));
    enemy().OnWalk();
    EXPECT_TRUE(Param(Enemy::IsWalkBoolHash));
    h.leftLeg[0]->OnLimbBroken();
    EXPECT_FALSE(Param(Enemy::HasLeftLegBoolHash));
    EXPECT_TRUE(Param(Enemy::HasRightLegBoolHash));
    h.rightLeg[0]->OnLimbBroken();
    // Both legs are already off here, so this loss changes the gait to the right-hand-lost one;
    // with the legs on, the gait would have stayed Walk.
    h.rightHand[0]->OnLimbBroken();
    EXPECT_FALSE(Param(Enemy::HasRightHandBoolHash));
    EXPECT_TRUE(Param(Enemy::HasLeftHandBoolHash));
    EXPECT_TRUE(Param(Enemy::IsWalkBoolHash));
    // Walking again after the losses keeps the limb parameters as they are.
    enemy().OnWalk();
    EXPECT_FALSE(Param(Enemy::HasLeftLegBoolHash));
    EXPECT_FALSE(Param(Enemy::HasRightHandBoolHash));
    // A new life sets them all back.
    enemy().OnRetrieved();
    for (int id : {Enemy::HasLeftLegBoolHash, Enemy::HasRightLegBoolHash, Enemy::HasLeftHandBoolHash,
                   Enemy::HasRightHandBoolHash})
        EXPECT_TRUE(Param(id));
    EXPECT_FALSE(Param(Enemy::IsWalkBoolHash));
    EXPECT_TRUE(In(enemy().stateIdle.get()));
}

// The fourth limb kills within its own call, and the head comes off in that call too, before a
// frame has run. A later crash and the spreading cascade must not raise onKilled again.
TEST_F(EnemyTests, LosingEveryLimbWithTheHeadOnKillsOnceAndBreaksTheHead) {
    int killed = 0;
    Engine::Connection heard1 = enemy().onKilled.Connect([&] { ++killed; });
    for (auto* root : {h.leftLeg[0], h.rightLeg[0], h.leftHand[0], h.rightHand[0]}) root->OnLimbBroken();
    EXPECT_TRUE(enemy().IsKilled());
    EXPECT_TRUE(h.head->IsDetached());
    EXPECT_EQ(killed, 1);
    enemy().OnCrash();
    world.Seconds(1.0f);  // the cascade spreads over the whole body
    EXPECT_EQ(killed, 1);
    EXPECT_TRUE(h.body->IsDetached());
}

// The reverse route to a kill: the head goes first and kills at once, then the cascade takes the
// limbs. Losing all four limbs is itself a cause of death, so the count shows that a dead enemy is
// not killed twice.
TEST_F(EnemyTests, TheTorsoCascadeAfterAHeadShotKillsOnceAndTakesEveryLimb) {
    int killed = 0;
    Engine::Connection heard1 = enemy().onKilled.Connect([&] { ++killed; });
    enemy().OnWalk();
    h.head->OnLimbBroken();
    EXPECT_TRUE(enemy().IsKilled());
    world.Seconds(1.0f);
    EXPECT_EQ(killed, 1);
    // The last link of a limb is the farthest from the torso, so finding it detached shows that
    // the break ran the length of the limb.
    for (auto* part : {h.leftLeg.back(), h.rightLeg.back(), h.leftHand.back(), h.rightHand.back()})
        EXPECT_TRUE(part->IsDetached()) << part->name();
}

// Reads the speed the current state reports rather than measuring distance, so no frames are
// needed.
TEST_F(EnemyTests, SpeedsByGait) {
    struct Row {
        std::vector<EnemyBallPart*> lost;
        float speed;
    };
    const auto& s = world.settings;
    const std::vector<Row> rows{{{}, s.enemyTwoLegsSpeed},
                                {{h.leftLeg[0]}, s.enemyOneLegSpeed},
                                {{h.rightLeg[0]}, s.enemyOneLegSpeed},
                                {{h.leftLeg[0], h.rightLeg[0]}, s.enemyTwoHandsSpeed},
                                {{h.leftLeg[0], h.rightLeg[0], h.leftHand[0]}, s.enemyOneHandSpeed},
                                {{h.leftLeg[0], h.rightLeg[0], h.rightHand[0]}, s.enemyOneHandSpeed}};
    for (const Row& row : rows) {
        // The rows share one enemy, so the previous row's losses must be undone first. Otherwise
        // the right-leg row would start without its left leg and land in the two-hands gait.
        enemy().OnRetrieved();
        enemy().OnWalk();
        for (EnemyBallPart* p : row.lost) p->OnLimbBroken();
        EXPECT_FLOAT_EQ(enemy().stateMachine.Current()->GetMovementSpeed(), row.speed) << row.lost.size() << " lost";
    }
    enemy().OnRetrieved();
    EXPECT_FLOAT_EQ(enemy().stateMachine.Current()->GetMovementSpeed(), 0.0f);  // idle
}

// The hit clip lasts 0.3 s. Two frames and 0.2 s keep the samples inside it, at about 0.23 s;
// another 0.3 s passes its end and leaves roughly 0.2 s of walking to show.
TEST_F(EnemyTests, AWalkerStopsWhileItsHitClipPlaysAndThenWalksOn) {
    enemy().OnWalk();
    world.Frames(3);
    const float before = enemy().GetPositionZ();
    world.Frames(6);
    EXPECT_LT(enemy().GetPositionZ(), before - 0.1f);  // walking toward the player at z -30

    Engine::GameObject& plungerObject = Engine::GameObject::Create("P");
    plungerObject.AddComponent<Engine::Rigidbody>();
    auto& plunger = plungerObject.AddComponent<Vandrel::Plunger>();
    // The hit is delivered by a direct call, so the plunger needs no magazine, flight or
    // collision.
    h.body->OnPlangerSucked(plunger);
    // Gives the trigger time to reach the Hit state before the resting position is sampled.
    world.Frames(2);
    const float atHit = enemy().GetPositionZ();
    world.Seconds(0.2f);
    EXPECT_FLOAT_EQ(enemy().GetPositionZ(), atHit);
    world.Seconds(0.3f);
    EXPECT_LT(enemy().GetPositionZ(), atHit - 0.1f);
}

// Player and enemy are at the same height, so the expected facing is exactly +x.
TEST_F(EnemyTests, IdleEnemiesTurnToFaceThePlayerWithoutMoving) {
    player.transform().SetPosition({10, 0, 0});
    world.Frames(2);
    EXPECT_EQ(enemy().GetPosition(), glm::vec3(0, 0, 0));
    EXPECT_NEAR(glm::dot(enemy().transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
}

// Distance checks fall on frames divisible by five, and one check makes one step. If nearness is
// noticed at frame 5, frames 6 to 9 change nothing and frame 10 kills. The revive event is then
// raised once, however long the enemy stands there.
TEST_F(EnemyTests, NearComesFirstTheKillOnALaterCheckAndThenTheEnemyStands) {
    int waits = 0;
    Engine::Connection heard1 = Korvask::Events::PlayerWaitsForRevive.Connect([&] { ++waits; });
    player.transform().SetPosition({0, 0, 1.0f});  // already inside both distances
    enemy().OnWalk();
    ToFrameMultipleOf(5);
    EXPECT_TRUE(enemy().IsNearPlayer());
    EXPECT_FALSE(enemy().IsPlayerKilled());  // not on the same check
    world.Frames(4);
    EXPECT_FALSE(enemy().IsPlayerKilled());  // no check between multiples of five
    world.Frames(1);
    EXPECT_TRUE(enemy().IsPlayerKilled());
    EXPECT_EQ(waits, 1);
    const glm::vec3 stood = enemy().GetPosition();
    world.Seconds(1.0f);
    EXPECT_EQ(enemy().GetPosition(), stood);
    EXPECT_EQ(waits, 1);
}

TEST_F(EnemyTests, ComingNearTintsEveryPartTheDetachedOnesToo) {
    // One link is already detached when the player comes near, so the loop below covers a loose
    // part as well as attached ones.
    h.leftHand.back()->OnLimbBroken();
    world.Frames(1);
    player.transform().SetPosition({0, 0, 3.0f});
    enemy().OnWalk();
    ToFrameMultipleOf(5);
    ASSERT_TRUE(enemy().IsNearPlayer());
    for (const auto& part : enemy().parts) EXPECT_EQ(part->GetCurrentState(), part->stateNearPlayer.get()) << part->name();
}

// The first hit picks an excited face and sets a flag that stops later hits from picking again. A
// pull shows the angry face and ends that hold, so the next hit chooses anew.
TEST_F(EnemyTests, RepeatedHitsKeepTheFirstExcitedFaceAndAPullTurnsItAngry) {
    auto& face = *enemy().enemySmile;
    EXPECT_EQ(face.GetTexture(), smile.get());
    Engine::GameObject& plungerObject = Engine::GameObject::Create("P");
    plungerObject.AddComponent<Engine::Rigidbody>();
    auto& plunger = plungerObject.AddComponent<Vandrel::Plunger>();
    int sucked = 0;
    Korvask::Events::PlungerSuckedToEnemy += Korvask::Callback<Enemy*>::Keyed(this, 2, [&](Enemy* e) {
        EXPECT_EQ(e, &enemy());
        ++sucked;
    });
    h.head->OnPlangerSucked(plunger);
    EXPECT_EQ(face.GetTexture(), excited.get());
    EXPECT_TRUE(face.hasExcitiedChanged);
    world.settings.enemyExcitedTextues = {smile.get()};  // a second hit would show this if it chose again
    h.body->OnPlangerSucked(plunger);
    EXPECT_EQ(face.GetTexture(), excited.get());
    EXPECT_EQ(sucked, 2);
    h.body->OnStartPullByPlunger(plunger);
    EXPECT_EQ(face.GetTexture(), angry.get());
    h.body->OnPlangerSucked(plunger);
    // The excited list now holds the smile texture, so seeing it proves that this hit made a fresh
    // choice.
    EXPECT_EQ(face.GetTexture(), smile.get());
}

// The magazine's two plungers are linked: with the first on a barrel, a pull by the second leaves
// the part on its enemy but still angers the face.
TEST_F(EnemyTests, APullWithABarrelPlungerInTheMagazineLeavesThePartOn) {
    auto& gun = world.Gun({0, 1, -10});
    auto& magazine = world.Magazine(gun);
    auto& barrel = world.Barrel({5, 1, -5});
    magazine.Shoot(barrel.GetPosition());
    world.Seconds(0.5f);
    // Stops here if the shot missed, since the pull below would then be tested without a barrel in
    // the magazine.
    ASSERT_TRUE(magazine.plungers[0]->IsSuckedToBarrel());
    h.body->OnStartPullByPlunger(*magazine.plungers[1]);
    EXPECT_FALSE(h.body->IsDetached());
    EXPECT_EQ(enemy().enemySmile->GetTexture(), angry.get());
}

// The expected index is (length + 1) / 2 rounded down: 4 gives 2 and 5 gives 3. For a single link
// it would be 1, past the end, hence null. Both getters answer with parts of the left limbs,
// whatever their names say.
TEST(EnemyBodyPoints, TheLegCentreIsTheMiddleOfTheLeftLegChain) {
    // chain length -> index of the part returned (-1: none)
    const std::vector<std::pair<int, int>> rows{{1, -1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}};
    for (auto [length, index] : rows) {
        // Chain length is fixed when the enemy is built, so each row gets a world of its own.
        World world;
        World::Humanoid h = world.Enemy({0, 0, 0}, length);
        EnemyBallPart* centre = h.enemy->GetRigthLegCenterPart();
        if (index < 0) {
            EXPECT_EQ(centre, nullptr) << length;
        } else {
            EXPECT_EQ(centre, h.leftLeg[static_cast<size_t>(index)]) << length;
        }
        EnemyBallPart* handEnd = h.enemy->GetRigthHandEndPart();
        // A one-link hand has no separate end part, so null is expected there as well.
        EXPECT_EQ(handEnd, length == 1 ? nullptr : h.leftHand.back()) << length;
    }
}
