// Placement, hierarchy and rotation conventions.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"

using namespace Engine;

namespace {
// Checks transforms against numbers worked out by hand: reparenting, the order and sense of Euler
// rotations, look rotations, sibling order and anchored rectangles. Vectors are compared per
// component with a tolerance, because rotations pass through floating-point trigonometry. Tests
// that create objects first put a Runtime on the stack, and it has to outlive the references they
// hold.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTests, ParentingKeepsWorldPlacementWhenAsked) {
    Runtime rt;
    auto& parent = GameObject::Create("P");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale(glm::vec3(2));
    auto& child = GameObject::Create("C");
    child.transform().SetPosition({10, 0, 4});
    child.transform().SetParent(&parent.transform(), true);
    ExpectNear(child.transform().position(), {10, 0, 4});
    // The world offset from the parent is (0, 0, 4). The parent's 90 degree yaw turns its local +X
    // to world -Z, so that offset lies along local -X, and scale 2 halves it: (-2, 0, 0).
    ExpectNear(child.transform().localPosition(), {-2, 0, 0});
    auto& other = GameObject::Create("O");
    other.transform().SetPosition({1, 2, 3});
    other.transform().SetParent(&parent.transform(), false);
    // Without the keep-world flag the old numbers are kept as local values, so the object moves in
    // the world.
    ExpectNear(other.transform().localPosition(), {1, 2, 3});
}

TEST(TransformTests, EulerAppliesZThenXThenY) {
    // +90 about Y turns forward (+Z) to +X; +90 about X turns forward down to -Y.
    ExpectNear(Math::Euler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(Math::Euler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    const glm::quat composed = Math::Euler({30, 40, 50});
    // A quaternion product applies its rightmost factor first, so this reads Z, then X, then Y.
    const glm::quat manual = Math::Euler({0, 40, 0}) * Math::Euler({30, 0, 0}) * Math::Euler({0, 0, 50});
    EXPECT_NEAR(Math::Angle(composed, manual), 0.0f, 1e-3f);
    ExpectNear(Math::ToEuler(composed), {30, 40, 50}, 1e-2f);
}

TEST(TransformTests, LookRotationTurnsForwardOntoDirection) {
    const glm::vec3 dir = glm::normalize(glm::vec3(1, 2, -3));
    ExpectNear(Math::LookRotation(dir) * glm::vec3(0, 0, 1), dir);
    // Many rotations turn forward onto dir; this one must also keep the up side up.
    EXPECT_GT((Math::LookRotation(dir) * glm::vec3(0, 1, 0)).y, 0.0f);
}

TEST(TransformTests, SiblingIndexAndFind) {
    Runtime rt;
    auto& root = GameObject::Create("Root");
    auto& a = GameObject::Create("A", &root.transform());
    auto& b = GameObject::Create("B", &root.transform());
    GameObject::Create("Deep", &b.transform());
    b.transform().SetSiblingIndex(0);
    EXPECT_EQ(root.transform().GetChild(0), &b.transform());
    // Moving B to the front pushes A from 0 to 1.
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    EXPECT_NE(root.transform().Find("B/Deep"), nullptr);
    EXPECT_THROW(root.transform().GetChild(5), OutOfRangeError);
    // B is a child of root, so this parenting would close a loop in the hierarchy.
    EXPECT_THROW(root.transform().SetParent(&b.transform()), InvalidArgumentError);
}

TEST(TransformTests, RectLayoutFollowsAnchorsAndPivot) {
    Runtime rt;
    auto& canvas = GameObject::Create("Canvas", nullptr, true);
    auto& panel = GameObject::Create("Panel", &canvas.transform(), true);
    auto* r = panel.rectTransform();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0};  // stretched along the bottom
    r->pivot = {0.5f, 0};
    r->sizeDelta = {-100, 200};
    r->anchoredPosition = {0, 50};
    // Width is the anchored span plus sizeDelta: 1080 - 100 = 980. The pivot sits at the middle, x
    // = 540, so the left edge is 540 - 490 = 50. Vertically both anchors are 0, so the height is
    // just 200, and pivot 0 puts the bottom edge at the offset of 50.
    const Rect rect = r->WorldRect(Rect{{0, 0}, {1080, 1920}});
    EXPECT_FLOAT_EQ(rect.min.x, 50);
    EXPECT_FLOAT_EQ(rect.size.x, 980);
    EXPECT_FLOAT_EQ(rect.min.y, 50);
    EXPECT_FLOAT_EQ(rect.size.y, 200);
}
