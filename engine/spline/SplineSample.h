#pragma once
// One evaluated point of a track: where it is, which way the track runs there and at what
// fraction of the track's length. A plain value; copy it freely.
#include <glm/glm.hpp>

namespace Engine {

struct SplineSample {
    /// World position on the curve.
    glm::vec3 position{0.0f};
    /// Unit tangent (world), pointing toward increasing percent.
    glm::vec3 forward{0, 0, 1};
    /// Unit up (world), perpendicular to forward.
    glm::vec3 up{0, 1, 0};
    /// Fraction of the track's length from its start, 0..1.
    double percent = 0.0;
};

/// Which way along a track something travels.
enum class SplineDirection { Forward, Backward };

}  // namespace Engine
