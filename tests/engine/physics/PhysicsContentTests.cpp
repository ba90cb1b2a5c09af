// Physics components read from content: fields, enum names and a joint's reference to
// another body of the same template.
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/physics/PhysicsContent.h"
#include "engine/physics/SpringJoint.h"
#include "tests/engine/assets/ContentFolder.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace Engine;

namespace {

// Writes JSON templates to a content folder, loads and instantiates them as prefabs, and reads the
// resulting components back. The first test also steps the world to show that the built joint
// carries a load, and the second checks that bad values raise ContentError. Component types are
// found by name in a registry, so registration has to come before a template is built.
class PhysicsContentTests : public PhysicsTesting::PhysicsFixture {
protected:
    // The base fixture and the content folder are both built before this body runs, so the tests
    // start with a runtime, a physics world and the registered types.
    PhysicsContentTests() { RegisterPhysicsContent(); }
    AssetsTesting::ContentFolder content;
};

TEST_F(PhysicsContentTests, TemplatesBuildBodiesCollidersAndJoints) {
    // The joint on Weight names Hook, another child of the same template. The reference has to end
    // up at the body of the Hook made by this Instantiate(), which the connectedBody check
    // compares by address.
    content.Write("Pair.json", R"({"template": {
        "name": "Pair",
        "children": [
          {"name": "Hook", "layer": 8, "transform": {"position": [0, 10, 0]},
           "components": [{"type": "Rigidbody", "isKinematic": true}]},
          {"name": "Weight", "transform": {"position": [0, 9, 0]},
           "components": [
             {"type": "SphereCollider", "radius": 0.25, "center": [0, 0.5, 0]},
             {"type": "Rigidbody", "mass": 2, "drag": 0.5,
              "collisionDetectionMode": "ContinuousDynamic", "interpolation": "Interpolate"},
             {"type": "SpringJoint", "connectedBody": {"ref": "Hook"},
              "autoConfigureConnectedAnchor": false, "spring": 200, "damper": 20,
              "maxDistance": 1, "enablePreprocessing": false}]}]}})");
    GameObject& pair = Resources::LoadPrefab("Pair.json")->Instantiate();
    Rigidbody* hookBody = pair.transform().Find("Hook")->gameObject().GetComponent<Rigidbody>();
    GameObject& weight = pair.transform().Find("Weight")->gameObject();
    auto* body = weight.GetComponent<Rigidbody>();
    auto* spring = weight.GetComponent<SpringJoint>();
    auto* ball = weight.GetComponent<SphereCollider>();
    // Stops here if a component was not built, since the checks below go through these pointers.
    ASSERT_TRUE(hookBody && body && spring && ball);

    EXPECT_TRUE(hookBody->isKinematic());
    EXPECT_FLOAT_EQ(body->mass(), 2.0f);
    EXPECT_FLOAT_EQ(body->drag(), 0.5f);
    EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
    EXPECT_EQ(body->interpolation(), RigidbodyInterpolation::Interpolate);
    EXPECT_FLOAT_EQ(ball->radius(), 0.25f);
    EXPECT_EQ(ball->center(), glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(spring->connectedBody(), hookBody);
    EXPECT_FALSE(spring->enablePreprocessing());

    // And it works: the weight hangs m g / k below the slack metre.
    Step(250);
    // The stretch is 2 * 9.81 / 200 = 0.098 m, so the weight hangs about 1.098 m below the hook at
    // y = 10. The 250 steps are 5 s, long enough for the damper to still the swing.
    EXPECT_NEAR(10.0f - weight.transform().position().y, 1.0f + 2.0f * 9.81f / 200.0f, 0.01f);
}

TEST_F(PhysicsContentTests, BadValuesAreContentErrors) {
    content.Write("Bad.json", R"({"template": {"components": [{"type": "Rigidbody", "mass": "heavy"}]}})");
    // Load and Instantiate() sit in one expression, so the error may come from either stage. The
    // same holds for the unknown mode name below.
    EXPECT_THROW(Resources::LoadPrefab("Bad.json")->Instantiate(), ContentError);
    content.Write("BadMode.json",
                  R"({"template": {"components": [{"type": "Rigidbody", "collisionDetectionMode": "Sometimes"}]}})");
    EXPECT_THROW(Resources::LoadPrefab("BadMode.json")->Instantiate(), ContentError);
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "FixedJoint",
                             "SpringJoint", "Rigidbody2D", "Collider2D"}) {
        // Find answers null for a name that was never registered, and the streamed name tells
        // which one is missing.
        EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
    }
}

}  // namespace
