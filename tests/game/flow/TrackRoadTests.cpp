// The road drawn along a level's track: a ribbon of the set width on the track, with
// sides down to the ground when asked for.
#include "game/flow/TrackRoad.h"

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/GameTestFixture.h"

using namespace GameTest;
using Vandrel::TrackRoad;

namespace {

// Supplies a track that bends sideways, climbs and falls, so the road is tested on more than a
// flat straight.
struct TrackRoadFixture : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        Engine::GameObject& t = Engine::GameObject::Create("Track");
        track = &t.AddComponent<Engine::TrackSpline>();
        track->SetPoints({{0, 0, 0}, {0, 1, 10}, {6, 2, 20}, {10, 0, 30}});
    }
    Engine::TrackSpline* track = nullptr;
};

}  // namespace

TEST_F(TrackRoadFixture, RibbonLiesOnTheTrackAtHalfTheWidthEitherSide) {
    Engine::GameObject& roadObject = Engine::GameObject::Create("Road");
    // Mesh vertices are relative to the road object. The offset makes the test fail if BuildMesh
    // writes world positions.
    roadObject.transform().SetPosition({3, 0, -2});  // the road may sit anywhere
    auto& road = roadObject.AddComponent<TrackRoad>();
    road.width = 3.0f;
    road.lift = 0.1f;
    const auto mesh = road.BuildMesh(*track);
    // Without this an empty mesh would pass, as the loop below would check nothing.
    ASSERT_FALSE(mesh->vertices.empty());
    for (const Engine::Vertex& v : mesh->vertices) {
        const glm::vec3 world = roadObject.transform().TransformPoint(v.position);
        const glm::vec3 onTrack = track->Evaluate(track->Project(world));
        // Half of width 3 sideways and 0.1 upwards give sqrt(1.5² + 0.1²), about 1.503. The
        // tolerance leaves room for bends, but a vertex on the centre line would fail.
        EXPECT_NEAR(glm::distance(world, onTrack), glm::length(glm::vec2(1.5f, 0.1f)), 0.05f);
    }
}

TEST_F(TrackRoadFixture, SidesReachDownToTheGround) {
    Engine::GameObject& roadObject = Engine::GameObject::Create("Road");
    auto& road = roadObject.AddComponent<TrackRoad>();
    road.sides = true;
    // Lies below all the track's points, so the lowest bound can equal it only if the sides reach
    // down that far.
    road.groundHeight = -0.5f;
    const auto walled = road.BuildMesh(*track);
    road.sides = false;
    const auto plain = road.BuildMesh(*track);
    EXPECT_GT(walled->vertices.size(), plain->vertices.size());
    EXPECT_FLOAT_EQ(walled->boundsMin().y, -0.5f);
}

TEST_F(TrackRoadFixture, GivesItsMeshToTheRendererWhenItWakes) {
    Engine::Scene& scene = runtime->scene();
    // Delays waking until EndBatch, when the road already has its track and a renderer beside it
    // to take the mesh.
    scene.BeginBatch();
    Engine::GameObject& roadObject = Engine::GameObject::Create("Road");
    auto& renderer = roadObject.AddComponent<Engine::MeshRenderer>();
    roadObject.AddComponent<TrackRoad>().track.Reset(track);
    scene.EndBatch();
    // Fatal on null, because the next line dereferences the mesh.
    ASSERT_NE(renderer.mesh(), nullptr);
    EXPECT_GT(renderer.mesh()->indices.size(), 0u);
}
