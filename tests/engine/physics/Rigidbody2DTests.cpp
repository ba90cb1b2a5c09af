// The 2D twins hold their data and find their body like the 3D ones.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"

using namespace Engine;

namespace {

// Checks stored state without running a frame: the kinematic flag is true only while the body type
// is Kinematic, and a collider reports the nearest body at or above its object.
TEST(Rigidbody2DTests, KinematicIsABodyTypeAndCollidersFindTheirBody) {
    Runtime runtime;
    GameObject& root = GameObject::Create("Ragdoll");
    auto& body = root.AddComponent<Rigidbody2D>();
    EXPECT_FALSE(body.isKinematic());
    body.SetIsKinematic(true);
    EXPECT_EQ(body.bodyType(), RigidbodyType2D::Kinematic);
    body.SetBodyType(RigidbodyType2D::Static);
    EXPECT_FALSE(body.isKinematic());
    // Clearing the flag on a Static body makes it Dynamic.
    body.SetIsKinematic(false);
    EXPECT_EQ(body.bodyType(), RigidbodyType2D::Dynamic);

    GameObject& limb = GameObject::Create("Limb", &root.transform());
    auto& collider = limb.AddComponent<Collider2D>();
    EXPECT_EQ(collider.attachedRigidbody(), &body);
    // The same collider now answers with the new body, so the earlier result was not kept.
    auto& own = limb.AddComponent<Rigidbody2D>();
    EXPECT_EQ(collider.attachedRigidbody(), &own);
}

}  // namespace
