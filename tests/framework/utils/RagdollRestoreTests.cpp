// Ragdoll pose snapshots and whole-ragdoll switches.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "framework/utils/RagdollRestore.h"

using namespace Engine;
using Korvask::Utils::RagdollRestore3D;

namespace {

// Checks RagdollRestore3D on a small falling ragdoll: saving and restoring the pose, switching all
// bodies with or without the root, and which bodies it covers. The fixture hangs three limbs in a
// chain below a pelvis, each with its own Rigidbody and SphereCollider. Each test adds the
// component to the pelvis after the fixture has built the limbs, so they are in place before it is
// first used.
struct RagdollFixture : ::testing::Test {
    Runtime runtime;
    PhysicsWorld& physics = runtime.AddSubsystem<PhysicsWorld>();
    GameObject* root = nullptr;
    std::vector<GameObject*> limbs;

    void SetUp() override {
        root = &GameObject::Create("Pelvis");
        root->transform().SetPosition({0, 5, 0});
        root->AddComponent<Rigidbody>();
        root->AddComponent<SphereCollider>();
        Transform* parent = &root->transform();
        for (int i = 0; i < 3; ++i) {
            auto& limb = GameObject::Create("Limb" + std::to_string(i), parent);
            // Height and rotation both grow with i (0, 0.2, 0.4 and 0, 10, 20 degrees), so a pose
            // restored to the wrong limb would show.
            limb.transform().SetLocalPosition({0.5f, 0.2f * i, 0});
            limb.transform().SetLocalEulerAngles({0, 10.0f * i, 0});
            limb.AddComponent<Rigidbody>();
            limb.AddComponent<SphereCollider>();
            limbs.push_back(&limb);
            // The next limb hangs from this one, which makes a chain; an error in one local pose
            // would carry on to the limbs below it.
            parent = &limb.transform();
        }
    }
};

}  // namespace

TEST_F(RagdollFixture, RestoreBringsBackEveryLocalPoseButNotVelocities) {
    auto& ragdoll = root->AddComponent<RagdollRestore3D>();
    ragdoll.Save();
    std::vector<glm::vec3> saved;
    for (GameObject* limb : limbs) saved.push_back(limb->transform().localPosition());
    for (int i = 0; i < 30; ++i) runtime.Frame(0.02f);  // the ragdoll falls apart under gravity
    // Proves that the 30 steps (0.6 s) really moved the body; without it, the checks after Restore
    // could pass on a pose that never changed.
    ASSERT_LT(root->transform().position().y, 4.9f);
    ragdoll.Restore();
    for (size_t i = 0; i < limbs.size(); ++i) {
        EXPECT_NEAR(glm::distance(limbs[i]->transform().localPosition(), saved[i]), 0.0f, 1e-5f);
    }
    EXPECT_NEAR(root->transform().localPosition().y, 5.0f, 1e-5f);
    // Has to be read before ResetVelocity, since it shows that Restore leaves the fall speed in
    // place.
    EXPECT_LT(root->GetComponent<Rigidbody>()->velocity().y, -0.5f);  // untouched by Restore
    ragdoll.ResetVelocity();
    EXPECT_EQ(root->GetComponent<Rigidbody>()->velocity(), glm::vec3(0.0f));
}

TEST_F(RagdollFixture, WithoutRootVariantsLeaveTheRootAlone) {
    auto& ragdoll = root->AddComponent<RagdollRestore3D>();
    ragdoll.SetKinematicWithoutRoot(true);
    EXPECT_FALSE(root->GetComponent<Rigidbody>()->isKinematic());
    for (GameObject* limb : limbs) EXPECT_TRUE(limb->GetComponent<Rigidbody>()->isKinematic());
    ragdoll.SetIsTriggerWithoutRoot(true);
    EXPECT_FALSE(root->GetComponent<SphereCollider>()->isTrigger());
    EXPECT_TRUE(limbs[2]->GetComponent<SphereCollider>()->isTrigger());
    ragdoll.SetLayerWithoutRoot(9);
    EXPECT_EQ(root->layer(), 0);
    EXPECT_EQ(limbs[0]->layer(), 9);
    ragdoll.SetLayer(3);
    EXPECT_EQ(root->layer(), 3);
}

TEST_F(RagdollFixture, BodiesAddedAfterFirstUseAreNotIncluded) {
    auto& ragdoll = root->AddComponent<RagdollRestore3D>();
    // Read before Late exists: the root and three limbs make 4. The set does not grow afterwards,
    // so Late is neither counted nor made kinematic.
    EXPECT_EQ(ragdoll.bodies().size(), 4u);
    auto& late = GameObject::Create("Late", &root->transform());
    late.AddComponent<Rigidbody>();
    ragdoll.SetKinematic(true);
    EXPECT_EQ(ragdoll.bodies().size(), 4u);
    EXPECT_FALSE(late.GetComponent<Rigidbody>()->isKinematic());
}
