/*
 * Turns a track spline into a road mesh when the object wakes. The spline is sampled at even
 * steps, the samples become a ribbon and, if asked for, two side walls, and the result is moved
 * from world space into this object's space. Without a track or a MeshRenderer nothing is built.
 */
#include "game/flow/TrackRoad.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/TrackSpline.h"

namespace Vandrel {

void TrackRoad::Awake() {
    Engine::TrackSpline* spline = track.Get();
    Engine::MeshRenderer* renderer = GetComponent<Engine::MeshRenderer>();
    if (!spline || !renderer) return;
    renderer->SetMesh(BuildMesh(*spline));
}

std::shared_ptr<Engine::Mesh> TrackRoad::BuildMesh(const Engine::TrackSpline& spline) const {
    const double length = spline.length();
    // The floor of 0.05 keeps a zero or negative spacing from breaking the division, and at least
    // 2 steps are made even on a very short track. A length of 10 with spacing 0.5 gives 20 steps,
    // so 21 cross-sections.
    const int steps = std::max(2, static_cast<int>(std::ceil(length / std::max(0.05f, spacing))));
    std::vector<glm::vec3> centres;
    std::vector<glm::vec3> directions;
    std::vector<glm::vec3> ups;
    centres.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const Engine::SplineSample s = spline.EvaluateSample(static_cast<double>(i) / steps);
        centres.push_back(s.position + s.up * lift);
        directions.push_back(s.forward);
        ups.push_back(s.up);
    }
    auto mesh = std::make_shared<Engine::Mesh>(Engine::Mesh::Ribbon(centres, directions, width, ups));
    mesh->name = "TrackRoad";

    if (sides) {
        // Each edge gets a wall straight down to the ground, facing outward.
        Engine::Mesh walls;
        for (int side = -1; side <= 1; side += 2) {
            for (size_t i = 0; i + 1 < centres.size(); ++i) {
                // Every segment adds four vertices of its own: top and bottom at i, then top and
                // bottom at i + 1. The two triangles below count from this base.
                const uint32_t base = static_cast<uint32_t>(walls.vertices.size());
                for (size_t k = i; k <= i + 1; ++k) {
                    const glm::vec3 right = glm::normalize(glm::cross(ups[k], directions[k]));
                    const glm::vec3 edge = centres[k] + right * (width * 0.5f * static_cast<float>(side));
                    // The height is dropped so that the wall's normal stays level even where the
                    // track banks.
                    const glm::vec3 outward = glm::normalize(glm::vec3(right.x, 0.0f, right.z)) *
                                              static_cast<float>(side);
                    walls.vertices.push_back({edge, outward, {0.0f, 0.0f}});
                    walls.vertices.push_back({{edge.x, groundHeight, edge.z}, outward, {0.0f, 1.0f}});
                }
                walls.indices.insert(walls.indices.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
            }
        }
        walls.FixWinding();
        mesh->Append(walls, glm::mat4(1.0f));
    }
    // The geometry was built in world space; the renderer draws it at this object.
    for (Engine::Vertex& v : mesh->vertices) {
        v.position = transform().InverseTransformPoint(v.position);
        v.normal = glm::normalize(transform().InverseTransformDirection(v.normal));
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace Vandrel
