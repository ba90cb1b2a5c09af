#pragma once
// Which transforms may have moved since someone last asked, for the systems that mirror
// placements elsewhere (the physics world keeps Bullet in step with the scene and, between
// its steps, visits only what moved). Transforms report themselves; nothing is recorded
// while no tracker is on. Process-wide; main thread only.
#include <vector>

namespace Engine {

class Transform;

namespace TransformChanges {

/// Turns recording on (counted: every On needs an Off). Off for the last tracker forgets
/// what was recorded.
void Track(bool on);
/// `transform` may have moved, or its object changed layer (called by Transform and GameObject).
void Note(Transform* transform);
/// `transform` is being destroyed: it is left out of the next Take.
void Forget(Transform* transform);
/// The transforms noted since the last Take, each once, in the order first noted; then
/// starts a new record. `out` is cleared first.
void Take(std::vector<Transform*>& out);

}  // namespace TransformChanges

}  // namespace Engine
