// Built-in and procedural meshes: sizes that content relies on, and faces that point
// outward so back-face culling never eats a visible side.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Exceptions.h"
#include "engine/render/Mesh.h"

using namespace Engine;

namespace {

/// Every triangle must be counter-clockwise when seen from where its normals point.
/// In our left-handed view that means its cross product points against the normals.
void ExpectOutwardWinding(const Mesh& m) {
    // The loop reads three indices at a time, so a count that is not a multiple of three would run
    // past the end.
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // Counted rather than checked one by one, so a bad mesh gives one failure with its name and
    // the number of wrong triangles.
    int wrong = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-9f) continue;  // degenerate pole triangles
        // Only the sign matters, so the summed normals need no scaling. For quad corners (-0.5,
        // -0.5), (0.5, -0.5), (0.5, 0.5) the cross product is (0, 0, 1) and the normals sum to (0,
        // 0, -3), so the dot product is -3 and the triangle is right.
        if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << m.name;
}

// A built-in mesh and the corners of its expected bounding box.
struct ShapeCase {
    const char* name;
    glm::vec3 min, max;
};

class BuiltinMeshTests : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuiltinMeshTests, HasTheUsualSizeAndOutwardFaces) {
    const auto& c = GetParam();
    auto mesh = Mesh::Builtin(c.name);
    // Fatal, because the lines below dereference the mesh.
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, c.name);
    EXPECT_FALSE(mesh->indices.empty());
    const glm::vec3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], c.min[i], 1e-4f) << c.name << " axis " << i;
        EXPECT_NEAR(hi[i], c.max[i], 1e-4f) << c.name << " axis " << i;
    }
    for (const Vertex& v : mesh->vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    // Checked ahead of the winding test, which uses these indices to read vertices.
    for (uint32_t i : mesh->indices) EXPECT_LT(i, mesh->vertices.size());
    ExpectOutwardWinding(*mesh);
    EXPECT_EQ(Mesh::Builtin(c.name), mesh);  // shared
}

// The sphere and box are one unit across, the cylinder and capsule two units tall, the quad flat
// in z and the plane flat in y. The lambda turns the mesh name into the test name, so names must
// be unique and hold only characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Shapes, BuiltinMeshTests,
                         ::testing::Values(ShapeCase{"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           ShapeCase{"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           ShapeCase{"cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           ShapeCase{"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                                           ShapeCase{"quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
                                           ShapeCase{"plane", {-5, 0, -5}, {5, 0, 5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MeshTests, TheQuadFacesACameraLookingAlongZ) {
    auto quad = Mesh::Builtin("quad");
    // The normal points back along -Z, towards a camera that looks along +Z.
    for (const Vertex& v : quad->vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
    // uv (0,0) at the bottom left as the camera sees it.
    for (const Vertex& v : quad->vertices) {
        // The left edge at x = -0.5 gives u = 0 and the right edge at 0.5 gives u = 1; v runs the
        // same way from bottom to top.
        EXPECT_NEAR(v.uv.x, v.position.x + 0.5f, 1e-6f);
        EXPECT_NEAR(v.uv.y, v.position.y + 0.5f, 1e-6f);
    }
}

TEST(MeshTests, TheSphereCentresItsTextureOnForward) {
    auto sphere = Mesh::Builtin("sphere");
    bool found = false;
    for (const Vertex& v : sphere->vertices) {
        // With a radius of 0.5 this is the sphere's foremost point, and the middle of the texture
        // belongs there.
        if (glm::distance(v.position, glm::vec3(0, 0, 0.5f)) < 1e-4f) {
            EXPECT_NEAR(v.uv.x, 0.5f, 1e-4f);
            EXPECT_NEAR(v.uv.y, 0.5f, 1e-4f);
            found = true;
        }
    }
    // If no vertex lay at that point the loop would check nothing, so finding one is part of the
    // test.
    EXPECT_TRUE(found);
}

TEST(MeshTests, UnknownBuiltinNamesListTheKnownOnes) {
    try {
        Mesh::Builtin("torus");
        FAIL();
    } catch (const MissingKeyError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("torus"), std::string::npos);
        // The message has to offer the valid names as well as repeat the wrong one.
        EXPECT_NE(what.find("capsule"), std::string::npos);
    }
}

TEST(MeshTests, ARibbonFollowsItsCentresAtItsWidth) {
    const std::vector<glm::vec3> centres{{0, 0, 0}, {0, 0, 4}, {3, 0, 8}};
    // Unit vectors, one for each centre. The middle one already points along the second segment:
    // (3, 0, 4) / 5 = (0.6, 0, 0.8).
    const std::vector<glm::vec3> dirs{{0, 0, 1}, {0.6f, 0, 0.8f}, {0.6f, 0, 0.8f}};
    Mesh m = Mesh::Ribbon(centres, dirs, 2.0f);
    // Each centre gives a left and a right vertex, so 3 * 2 = 6. The two segments have two
    // triangles each, so 2 * 2 * 3 = 12 indices.
    ASSERT_EQ(m.vertices.size(), 6u);
    EXPECT_EQ(m.indices.size(), 12u);
    for (size_t i = 0; i < centres.size(); ++i) {
        const glm::vec3 left = m.vertices[2 * i].position, right = m.vertices[2 * i + 1].position;
        EXPECT_NEAR(glm::distance(left, right), 2.0f, 1e-5f);
        EXPECT_NEAR(glm::distance((left + right) * 0.5f, centres[i]), 0.0f, 1e-5f);
        // +X is right of forward +Z in our left-handed frame.
        EXPECT_GT(glm::dot(right - left, glm::cross(glm::vec3(0, 1, 0), dirs[i])), 0.0f);
        EXPECT_NEAR(m.vertices[2 * i].normal.y, 1.0f, 1e-5f);
    }
    // Vertex 4 is the left one of the third centre, after segments of length 4 and 5.
    EXPECT_NEAR(m.vertices[4].uv.y, 4.0f + 5.0f, 1e-4f);  // v is the distance travelled
    ExpectOutwardWinding(m);
    // A single centre makes no segment, and the next call gives one direction for three centres;
    // both are refused.
    EXPECT_THROW(Mesh::Ribbon({{0, 0, 0}}, {{0, 0, 1}}, 1.0f), InvalidArgumentError);
    EXPECT_THROW(Mesh::Ribbon(centres, {{0, 0, 1}}, 1.0f), InvalidArgumentError);
}

TEST(MeshTests, ATubeKeepsItsRadiusAroundABentRope) {
    std::vector<glm::vec3> points;
    // Thirteen points that swing sideways in x and fall ever faster in y, so the tube has to bend
    // in more than one plane.
    for (int i = 0; i <= 12; ++i) points.emplace_back(std::sin(i * 0.4f) * 2.0f, -0.1f * i * i, i * 0.5f);
    points.push_back(points.back());  // a coincident particle must not break the frames
    Mesh m = Mesh::Tube(points, 0.05f, 6);
    ASSERT_FALSE(m.indices.empty());
    // Every ring vertex sits at the radius from its particle.
    const size_t stride = 7;
    // Six sides use seven vertices a ring, so ring i starts at vertex i * 7. The loop covers the
    // thirteen distinct points and leaves out the repeated last one.
    for (size_t i = 0; i <= 12; ++i) {
        for (size_t s = 0; s < stride; ++s) {
            EXPECT_NEAR(glm::distance(m.vertices[i * stride + s].position, points[i]), 0.05f, 1e-4f);
        }
    }
    ExpectOutwardWinding(m);
    // One point gives an empty mesh and no exception, unlike Ribbon.
    EXPECT_TRUE(Mesh::Tube({{0, 0, 0}}, 0.1f).indices.empty());
}

TEST(MeshTests, ARopeTubeIsRebuiltInPlaceAsTheSameMeshAFreshBuildGives) {
    // The sag changes only how deep the rope hangs. There are always 16 points, so each rebuild
    // needs the same number of vertices and indices.
    auto rope = [](float sag) {
        std::vector<glm::vec3> points;
        for (int i = 0; i < 16; ++i) points.emplace_back(i * 0.3f, -sag * std::sin(i / 15.0f * 3.14159f), 0.1f * i);
        return points;
    };
    Mesh tube;
    tube.SetTube(rope(0.5f), 0.04f);
    // Taken after the first build, which sets the sizes; a later reallocation would show up as a
    // different address.
    const Vertex* vertices = tube.vertices.data();
    const uint32_t* indices = tube.indices.data();
    const uint64_t version = tube.version;
    for (float sag : {0.8f, 0.2f, 1.1f}) {
        tube.SetTube(rope(sag), 0.04f);
        // The same storage: nothing was allocated, and the GL copy can be rewritten in place.
        EXPECT_EQ(tube.vertices.data(), vertices);
        EXPECT_EQ(tube.indices.data(), indices);
        // Built from the same points with the same default sides, so the rebuilt tube must match
        // it exactly, with nothing left of the previous shape.
        const Mesh fresh = Mesh::Tube(rope(sag), 0.04f);
        ASSERT_EQ(tube.vertices.size(), fresh.vertices.size());
        EXPECT_EQ(tube.indices, fresh.indices);
        for (size_t i = 0; i < fresh.vertices.size(); ++i)
            EXPECT_EQ(tube.vertices[i].position, fresh.vertices[i].position) << "vertex " << i;
        EXPECT_NEAR(tube.boundsMin().y, fresh.boundsMin().y, 1e-6f);
    }
    // The version has to grow although the storage stayed put, since the addresses alone no longer
    // show that the contents changed.
    EXPECT_GT(tube.version, version);
}

TEST(MeshTests, BoundsFollowTheVerticesOnceTheChangeIsAnnounced) {
    Mesh m = Mesh::Box();
    // Reading the bounds before the edit means a value remembered from this call would be caught
    // below.
    EXPECT_NEAR(m.boundsMax().x, 0.5f, 1e-6f);
    for (Vertex& v : m.vertices) v.position.x += 2.0f;
    // The vertices are public and were moved without changing their number, so the mesh has to be
    // told. The box then spans -0.5 + 2 = 1.5 to 0.5 + 2 = 2.5 in x.
    m.MarkChanged();
    EXPECT_NEAR(m.boundsMin().x, 1.5f, 1e-6f);
    EXPECT_NEAR(m.boundsMax().x, 2.5f, 1e-6f);
    // A vertex added is seen too, as is emptying the mesh.
    m.vertices.push_back({{0, 7, 0}});
    // No MarkChanged this time: a different number of vertices must be noticed without it.
    EXPECT_NEAR(m.boundsMax().y, 7.0f, 1e-6f);
    m.vertices.clear();
    // With no vertices left there is nothing to measure, and the bounds fall back to zero.
    EXPECT_EQ(m.boundsMax(), glm::vec3(0.0f));
}

TEST(MeshTests, AppendedCopiesMoveAndTheGpuCopyIsNotCopied) {
    Mesh m = Mesh::Box();
    // Any value but zero will do, to show that the copy does not take over the handle.
    m.glVao = 42;
    Mesh copy = m;
    EXPECT_EQ(copy.glVao, 0u);
    const uint64_t v = copy.version;
    copy.Append(Mesh::Box(), glm::translate(glm::mat4(1.0f), glm::vec3(3, 0, 0)));
    EXPECT_GT(copy.version, v);
    // The appended box is moved by 3, so its right side lies at 0.5 + 3 = 3.5, while the first box
    // stays where it was.
    EXPECT_NEAR(copy.boundsMax().x, 3.5f, 1e-5f);
    EXPECT_EQ(copy.vertices.size(), 2 * m.vertices.size());
    m.glVao = 0;  // not a real GL name; keep the destructor from queueing it
}

}  // namespace
