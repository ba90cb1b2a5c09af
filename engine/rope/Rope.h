#pragma once
// A hanging rope simulated as a chain of particles (verlet integration with distance
// constraints) between two end attachments, each pinned to a target transform. The
// plunger rope of each magazine is one. Owned by its GameObject; the targets are only
// referenced (a missing or destroyed target leaves that end free).
//
// Simulated in FixedUpdate, `substeps` verlet steps per fixed step; LateUpdate pins the
// two ends to their targets again so a drawn rope never trails behind what it hangs from.
// The constraint passes stop early once no segment is stretched beyond a hair of its
// length, and a rope whose particles have all but stopped (under 2 cm/s for half a
// second) rests: it is not simulated again until an end moves or its length, gravity or
// particles change.
// The segments resist stretching only (a rope does not push), and a rope whose pinned
// ends are at least its rest length apart is pulled straight and even, as an
// inextensible rope would be. It neither collides nor pushes on its targets. A
// MeshRenderer on the same object draws it: after pinning the ends, LateUpdate hands that
// renderer a tube of `thickness` through particles(), in world space, rewritten only when
// the particles or the thickness changed. The rope owns the tube mesh.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {

class Mesh;
class Transform;

class Rope : public Component {
public:
    /// Particles of a rope nobody changed the resolution of.
    static constexpr int DefaultResolution = 16;

    std::string TypeName() const override { return "Rope"; }

    // Attachments
    /// Target of the first particle; null leaves that end free.
    Ref<Transform> startAttachment;
    /// Target of the last particle; null leaves that end free.
    Ref<Transform> endAttachment;

    // Physics
    /// World gravity in m/s²; the app may copy its physics gravity here.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Multiplier of `gravity` for this rope (0 floats).
    float gravityScale = 1.0f;
    /// Share of the particles' velocity lost per second, 0..1.
    float damping = 0.5f;
    /// Verlet sub-steps per fixed step; more make the rope stiffer (cost grows linearly).
    int substeps = 4;
    /// Constraint passes per sub-step; more make the rope less stretchy.
    int iterations = 10;

    // Drawing
    /// Tube radius in world units.
    float thickness = 0.03f;
    /// Tube colour (linear RGBA).
    glm::vec4 color{1.0f};

    // Resolution
    int resolution() const { return resolution_; }
    /// Number of particles (at least 2); lays the rope out anew.
    void SetResolution(int particleCount);

    // Length
    /// Total rest length in world units (at least 0; throws InvalidArgumentError below or on
    /// NaN). Until set it is the distance between the two ends when first laid out.
    void SetLength(float length);
    /// Adds `delta` to the rest length, stopping at 0.
    void ChangeLength(float delta);
    float restLength() const { return restLength_; }
    /// Current length along the particles.
    float currentLength() const;
    /// Largest difference between a segment's length and its rest length (world units).
    float constraintError() const;

    // Particles
    /// Positions (world), first at the start attachment; empty until first laid out (the
    /// first frame's LateUpdate at the latest).
    const std::vector<glm::vec3>& particles() const { return positions_; }
    /// Lays the particles evenly on the straight line between the current attachment
    /// points, at rest. A free end is taken at the rope object's own position.
    void ResetParticles();
    /// Advances `dt` seconds in `substeps` verlet steps (FixedUpdate passes the fixed step).
    void Simulate(float dt);
    /// Whether the rope is at rest and skips its simulation until something changes.
    bool isResting() const { return resting_; }
    /// Constraint passes the last simulated sub-step ran (at most `iterations`).
    int lastIterations() const { return lastIterations_; }

    // Lifecycle
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    bool StartPoint(glm::vec3& out) const;
    bool EndPoint(glm::vec3& out) const;
    void PinEnds();
    /// Rewrites the tube and hands it to the object's MeshRenderer, if any.
    void HandTubeToRenderer();
    void Step(float dt, float keep);
    void SolveConstraints();
    /// Both ends pinned no closer than the rest length: lays the particles straight and even.
    bool PullTaut();

    int resolution_ = DefaultResolution;
    float restLength_ = 0.0f;
    bool lengthSet_ = false;
    bool laidOut_ = false;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> previous_;
    /// Positions before the current fixed step (kept to reuse its storage).
    std::vector<glm::vec3> stepStart_;

    // Rest
    bool resting_ = false;
    int quietSteps_ = 0;
    int lastIterations_ = 0;
    glm::vec3 restStart_{0.0f}, restEnd_{0.0f}, restGravity_{0.0f};
    float restLengthAtRest_ = 0.0f;

    // Drawing
    std::shared_ptr<Mesh> tube_;
    /// The particles and thickness the tube was last made from.
    std::vector<glm::vec3> tubeParticles_;
    float tubeThickness_ = -1.0f;
};

}  // namespace Engine
