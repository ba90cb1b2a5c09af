// The enemy-tracking camera of the camera rig: which stage's enemy (or the finish) it
// turns to, the in-place sort of the register's list, and the smoothing between choices.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "game/CombatTestSupport.h"
#include "game/camera/EnemyTrackCamera.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Finish.h"

using namespace CombatTest;
using Korvask::Events;
using Vandrel::EnemyTrackCamera;

namespace {

struct TrackTests : ::testing::Test {
    World world;
    Vandrel::Player& player = world.PlayerAt({0, 0, 0});
    EnemyTrackCamera* track = nullptr;
    Vandrel::Finish* finish = nullptr;

    TrackTests() {
        Engine::GameObject::Create("Enemies").AddComponent<Vandrel::EnemiesManager>();
        auto& f = Engine::GameObject::Create("Finish");
        finish = &f.AddComponent<Vandrel::Finish>();
        auto& end = Engine::GameObject::Create("End", &f.transform());
        finish->endPosition = &end.transform();
        f.transform().SetPosition({-20, 5, 0});
        auto& go = Engine::GameObject::Create("Track");
        go.transform().SetPosition({0, 2, 0});
        track = &go.AddComponent<EnemyTrackCamera>();
        track->lookLerp = 1000.0f;  // land on the target in one frame
        Events::PostReset.Call();
    }
    Vandrel::Enemy& Spawn(const glm::vec3& at, int stage) {
        Vandrel::Enemy& e = *world.Enemy(at).enemy;
        Events::EnemySpawned.Call(&e, stage);
        return e;
    }
    // Runs frames until one whose number is a multiple of three has run.
    void ToChoice() {
        do world.Frames(1);
        while (Engine::Time::frameCount() % 3 != 0);
    }
    glm::vec3 Facing() const { return track->transform().forward(); }
};

}  // namespace

TEST_F(TrackTests, BeforeTheFirstStageItLooksAtStageZerosNearestEnemy) {
    Spawn({30, 0, 30}, 0);
    Vandrel::Enemy& near = Spawn({0, 0, 10}, 0);
    ToChoice();
    const glm::vec3 toHead = glm::normalize(near.cameraLookAt->position() - track->GetPosition());
    EXPECT_GT(glm::dot(Facing(), toHead), 0.999f);
    // The register's own list is now sorted nearest first.
    EXPECT_EQ(Vandrel::EnemiesManager::GetEnemiesOnStage(0).front(), &near);
}

TEST_F(TrackTests, BeforeTheFirstStageOnlyStageZeroCountsThenTheFinish) {
    Vandrel::Enemy& first = Spawn({0, 0, 10}, 0);
    Spawn({10, 0, 0}, 1);
    ToChoice();
    EXPECT_GT(glm::dot(Facing(), glm::normalize(first.cameraLookAt->position() - track->GetPosition())), 0.999f);
    Events::EnemyKilled.Call(&first, 0);
    ToChoice();
    // Stage -1 and stage 0 are empty: horizontally toward the finish's end point, even
    // though stage 1 still has an enemy.
    EXPECT_GT(glm::dot(Facing(), glm::vec3(-1, 0, 0)), 0.999f);
    EXPECT_FALSE(track->HasEnemyOnStage(-1));
    EXPECT_TRUE(track->HasEnemyOnStage(1));
    EXPECT_FALSE(track->HasEnemyOnStage(2));
}

TEST_F(TrackTests, BetweenChoicesItKeepsTurningTowardTheLastOne) {
    Spawn({0, 0, 10}, 0);
    ToChoice();
    const glm::quat chosen = track->desiredRotatation;
    track->lookLerp = 3.0f;
    track->SetRotation(glm::quat(1, 0, 0, 0));
    world.Frames(1);  // not a choice frame
    const float after1 = Engine::Math::Angle(track->GetRotation(), chosen);
    world.Frames(1);
    const float after2 = Engine::Math::Angle(track->GetRotation(), chosen);
    EXPECT_LT(after2, after1);
    EXPECT_GT(after2, 0.0f);
}

TEST_F(TrackTests, TheOffsetTurnsTheViewAfterLookingAtTheEnemy) {
    Vandrel::Enemy& e = Spawn({0, 0, 10}, 0);
    track->offset = {0, 30, 0};
    ToChoice();
    const glm::quat look = Engine::Math::LookRotation(glm::normalize(e.cameraLookAt->position() - track->GetPosition()));
    EXPECT_LT(Engine::Math::Angle(track->desiredRotatation, look * Engine::Math::Euler({0, 30, 0})), 0.05f);
}
