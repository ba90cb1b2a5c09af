/*
 * Moves a chain of points whose velocity is not stored but read as the difference between
 * positions_ and previous_, so code that places a particle without giving it speed must write
 * both. Simulate lays the rope out if needed, then tries PullTaut, then the rest check, and only
 * then runs Step, which integrates, pins the ends and solves the segment lengths in that order.
 * LateUpdate pins again without solving and passes the points on as a tube.
 */
#include "engine/rope/Rope.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Exceptions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace Engine {

void Rope::SetResolution(int particleCount) {
    // Layout divides by the count less one, so a single particle would divide by zero.
    if (particleCount < 2) {
        throw InvalidArgumentError("Rope '" + name() + "': resolution must be at least 2, got " +
                                   std::to_string(particleCount));
    }
    resolution_ = particleCount;
    if (laidOut_) ResetParticles();
}

void Rope::SetLength(float length) {
    if (!(length >= 0.0f) || !std::isfinite(length)) {
        throw InvalidArgumentError("Rope '" + name() + "': length must be finite and not negative, got " +
                                   std::to_string(length));
    }
    restLength_ = length;
    // Keeps the first layout from replacing this length with the distance between the ends.
    lengthSet_ = true;
}

void Rope::ChangeLength(float delta) { SetLength(std::max(0.0f, restLength_ + delta)); }

float Rope::currentLength() const {
    float total = 0.0f;
    for (size_t i = 1; i < positions_.size(); ++i) total += glm::length(positions_[i] - positions_[i - 1]);
    return total;
}

// Slack counts too: a segment of rest length 1 folded to 0.6 reports 0.4, although
// SolveConstraints leaves it alone.
float Rope::constraintError() const {
    if (positions_.size() < 2) return 0.0f;
    const float segment = restLength_ / static_cast<float>(positions_.size() - 1);
    float worst = 0.0f;
    for (size_t i = 1; i < positions_.size(); ++i) {
        worst = std::max(worst, std::abs(glm::length(positions_[i] - positions_[i - 1]) - segment));
    }
    return worst;
}

// Writes `out` either way; the result only tells whether the end is pinned, which callers wanting
// just the point ignore.
bool Rope::StartPoint(glm::vec3& out) const {
    if (Transform* t = startAttachment.Get()) {
        out = t->position();
        return true;
    }
    out = transform().position();
    return false;
}

bool Rope::EndPoint(glm::vec3& out) const {
    if (Transform* t = endAttachment.Get()) {
        out = t->position();
        return true;
    }
    out = transform().position();
    return false;
}

void Rope::ResetParticles() {
    glm::vec3 a, b;
    StartPoint(a);
    EndPoint(b);
    if (!lengthSet_) {
        restLength_ = glm::length(b - a);
        lengthSet_ = true;
    }
    positions_.resize(static_cast<size_t>(resolution_));
    for (int i = 0; i < resolution_; ++i) {
        positions_[i] = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(resolution_ - 1));
    }
    // Equal positions mean zero velocity, so the rope starts still.
    previous_ = positions_;
    laidOut_ = true;
    resting_ = false;
    quietSteps_ = 0;
}

// Writing previous_ as well keeps a jump of the target from turning into speed of the end
// particle.
void Rope::PinEnds() {
    if (positions_.empty()) return;
    glm::vec3 p;
    if (StartPoint(p)) positions_.front() = previous_.front() = p;
    if (EndPoint(p)) positions_.back() = previous_.back() = p;
}

void Rope::SolveConstraints() {
    const size_t n = positions_.size();
    lastIterations_ = 0;
    if (n < 2) return;
    // A 1.5 long rope of 16 particles has segments of 0.1 and a tolerance of 0.0002; the 1e-6
    // floor takes over below segments of 0.0005, zero length included.
    const float segment = restLength_ / static_cast<float>(n - 1);
    // Stretch left below this is invisible; further passes would not move anything.
    const float tolerance = std::max(1e-6f, segment * 2e-3f);
    // Weight 0 makes a pinned end immovable, so its neighbour takes the whole correction.
    const float startW = startAttachment ? 0.0f : 1.0f;
    const float endW = endAttachment ? 0.0f : 1.0f;
    auto weight = [&](size_t i) { return i == 0 ? startW : (i == n - 1 ? endW : 1.0f); };
    float worst = 0.0f;
    auto relax = [&](size_t i) {
        glm::vec3& a = positions_[i];
        glm::vec3& b = positions_[i + 1];
        const glm::vec3 delta = b - a;
        const float d = glm::length(delta);
        const float wa = weight(i), wb = weight(i + 1);
        // Only stretching is corrected: a slack segment is free to fold.
        if (d <= segment || wa + wb == 0.0f) return;
        worst = std::max(worst, d - segment);
        // With segment 1, d 1.2 and both weights 1, each particle moves 0.1; if one is pinned, the
        // other moves 0.2.
        const glm::vec3 correction = delta * ((d - segment) / (d * (wa + wb)));
        a += correction * wa;
        b -= correction * wb;
    };
    for (int it = 0; it < iterations; ++it) {
        worst = 0.0f;
        // Alternating sweeps keep the rope from drifting toward one end.
        if (it % 2 == 0) {
            for (size_t i = 0; i + 1 < n; ++i) relax(i);
        } else {
            // The test decrements first, so for n = 4 the body sees 2, 1, 0 and the unsigned index
            // never wraps inside it.
            for (size_t i = n - 1; i-- > 0;) relax(i);
        }
        lastIterations_ = it + 1;
        // A sweep that found nothing stretched beyond the tolerance: the rope is solved.
        if (worst <= tolerance) break;
    }
}

// Ends 3 apart on a rope of length 2 still get even spacing over the full 3, so the segments then
// exceed their rest length.
bool Rope::PullTaut() {
    glm::vec3 a, b;
    if (!StartPoint(a) || !EndPoint(b) || glm::length(b - a) < restLength_) return false;
    const size_t n = positions_.size();
    for (size_t i = 0; i < n; ++i) positions_[i] = glm::mix(a, b, static_cast<float>(i) / static_cast<float>(n - 1));
    previous_ = positions_;
    return true;
}

void Rope::Step(float dt, float keep) {
    const glm::vec3 fall = gravity * gravityScale * dt * dt;
    for (size_t i = 0; i < positions_.size(); ++i) {
        const glm::vec3 velocity = (positions_[i] - previous_[i]) * keep;
        // Must follow the velocity line, which needs the old value, and precede the move.
        previous_[i] = positions_[i];
        positions_[i] += velocity + fall;
    }
    PinEnds();
    SolveConstraints();
}

void Rope::Simulate(float dt) {
    if (!laidOut_) ResetParticles();
    if (PullTaut()) {
        resting_ = false;
        quietSteps_ = 0;
        return;
    }
    glm::vec3 a, b;
    StartPoint(a);
    EndPoint(b);
    const glm::vec3 pull = gravity * gravityScale;
    // Compared exactly, so the slightest change wakes the rope; a free end is judged by the
    // object's own position.
    if (resting_ && a == restStart_ && b == restEnd_ && restLength_ == restLengthAtRest_ && pull == restGravity_) return;
    resting_ = false;
    const int steps = std::max(1, substeps);
    const float h = dt / static_cast<float>(steps);
    // Damping 0.5 with h 0.005 keeps about 0.9965 per sub-step, which over 200 of them makes 0.5:
    // the loss per second does not depend on the sub-step count.
    const float keep = std::pow(1.0f - std::clamp(damping, 0.0f, 1.0f), h);
    stepStart_ = positions_;
    for (int s = 0; s < steps; ++s) Step(h, keep);
    // Net motion over the whole step (the sub-steps jitter by gravity and its correction).
    float moved = 0.0f;
    for (size_t i = 0; i < positions_.size(); ++i) moved = std::max(moved, glm::length(positions_[i] - stepStart_[i]));
    // Under 2 cm/s for half a second (longer than any turn of a swing): what is left is a
    // sway of millimetres, and freezing it is invisible.
    constexpr float kRestSpeed = 0.02f;
    constexpr float kRestSeconds = 0.5f;
    // One faster step starts the count again; at dt 0.02 the limit is 0.0004 a step, held for
    // about 25 steps.
    quietSteps_ = dt > 0.0f && moved < kRestSpeed * dt ? quietSteps_ + 1 : 0;
    if (dt > 0.0f && static_cast<float>(quietSteps_) * dt >= kRestSeconds) {
        resting_ = true;
        restStart_ = a;
        restEnd_ = b;
        restLengthAtRest_ = restLength_;
        restGravity_ = pull;
    }
}

void Rope::FixedUpdate() { Simulate(Time::deltaTime()); }

void Rope::LateUpdate() {
    // Frames shorter than the fixed step may pass before the first simulation step: lay the
    // rope out here too, so there is always something to draw.
    if (!laidOut_) ResetParticles();
    PinEnds();
    HandTubeToRenderer();
}

void Rope::HandTubeToRenderer() {
    MeshRenderer* renderer = gameObject().GetComponent<MeshRenderer>();
    if (!renderer) return;
    if (!tube_) tube_ = std::make_shared<Mesh>();
    // A resting rope with unmoved ends compares equal here and keeps its mesh as it is.
    if (tubeParticles_ != positions_ || tubeThickness_ != thickness) {
        // Sides enough for a round look at the thickness a rope is drawn at.
        tube_->SetTube(positions_, std::max(0.001f, thickness), 8);
        tubeParticles_ = positions_;
        tubeThickness_ = thickness;
    }
    renderer->meshInWorldSpace = true;
    if (renderer->mesh() != tube_) renderer->SetMesh(tube_);
}

}  // namespace Engine
