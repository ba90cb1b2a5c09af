// The finish marker: it moves to the finish spawner of each new level and reports the
// position of its end point.
#include <gtest/gtest.h>

#include "engine/core/MathUtil.h"
#include "game/CombatTestSupport.h"
#include "game/enemies/Finish.h"
#include "game/enemies/FinishSpawner.h"

using namespace CombatTest;

TEST(FinishTests, TheFinishMovesToTheLevelsFinishSpawnerAndReportsItsEndPoint) {
    World world;
    auto& f = Engine::GameObject::Create("Finish");
    f.SetActive(false);
    auto& finish = f.AddComponent<Vandrel::Finish>();
    auto& end = Engine::GameObject::Create("End", &f.transform());
    end.transform().SetLocalPosition({0, 0, 2});
    finish.endPosition = &end.transform();
    f.SetActive(true);

    auto& marker = Engine::GameObject::Create("FinishSpawner");
    marker.SetActive(false);
    marker.transform().SetPositionAndRotation({10, 1, 50}, Engine::Math::Euler({0, 90, 0}));
    marker.AddComponent<Vandrel::FinishSpawner>();
    marker.SetActive(true);
    EXPECT_EQ(f.transform().position(), glm::vec3(10, 1, 50));
    EXPECT_LT(glm::distance(Vandrel::Finish::GetPosition(), glm::vec3(12, 1, 50)), 1e-4f);
}
