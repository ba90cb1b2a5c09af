#pragma once
// Makes the track and follower types nameable in content. Called once by the app at start-up.
namespace Engine {

/// Registers TrackSpline (points, trigger groups) and SplineFollower with the component registry.
void RegisterSplineContent();

}  // namespace Engine
