#pragma once
// A simple particle effect (explosions, sparkles): bursts and a steady rate of emission
// from a point, sphere or cone, particles that fly, fall with gravity, fade and die.
// Simulated in Update by the frame's scaled delta time, so it runs headless too; the
// renderer draws the particles as soft camera-facing discs or small spheres. Owned by
// its GameObject.
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace Engine {

/// A value drawn uniformly from [min, max] (min == max for a constant).
struct FloatRange {
    float min = 0.0f;
    float max = 0.0f;
    FloatRange() = default;
    FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally as a range
    FloatRange(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleSystem : public Component {
public:
    /// Where new particles start and which way they fly.
    enum class Shape {
        Point,   ///< at the origin, in random directions
        Sphere,  ///< inside a sphere of shapeRadius, flying outward
        Cone,    ///< from a disc of shapeRadius, within shapeAngle of the transform's up
    };
    enum class RenderMode {
        Billboard,  ///< soft discs facing the camera
        Sphere,     ///< small lit spheres
    };
    /// `count` particles at `time` seconds into each cycle.
    struct Burst {
        float time = 0.0f;
        int count = 10;
    };
    /// One live particle (position in world space, or local when !worldSpace).
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        glm::vec4 color{1.0f};
    };

    ParticleSystem();
    ~ParticleSystem() override;
    std::string TypeName() const override { return "ParticleSystem"; }

    /// Every enabled particle system.
    static const std::vector<ParticleSystem*>& all();

    // Main settings
    /// Seconds in one emission cycle.
    float duration = 1.0f;
    /// Starts the next cycle after `duration` instead of stopping emission.
    bool looping = false;
    /// Play() when the component is enabled (also when a pool re-activates it).
    bool playOnAwake = true;
    /// Seconds each particle lives.
    FloatRange startLifetime{1.0f};
    /// Initial speed along the emission direction, units per second.
    FloatRange startSpeed{5.0f};
    /// Diameter in world units.
    FloatRange startSize{0.3f};
    /// Colour of new particles when startColors is empty.
    glm::vec4 startColor{1.0f};
    /// New particles take one of these at random when given.
    std::vector<glm::vec4> startColors;
    /// Multiplies `gravity`; 0 floats.
    float gravityModifier = 0.0f;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Share of the velocity lost per second (air drag), 0..
    float drag = 0.0f;
    /// Particles move in world space and stay behind when the emitter moves.
    bool worldSpace = true;
    /// Emission stops making particles past this count.
    int maxParticles = 1000;

    // Emission
    /// Particles per second while emitting.
    float rateOverTime = 0.0f;
    std::vector<Burst> bursts;

    // Shape
    Shape shape = Shape::Sphere;
    float shapeRadius = 0.1f;
    /// Half-angle of the cone in degrees.
    float shapeAngle = 25.0f;

    // Over lifetime
    /// The colour is multiplied by this at the end of life (linear over the life); the
    /// default fades the alpha out.
    glm::vec4 endColorMultiplier{1.0f, 1.0f, 1.0f, 0.0f};
    /// The size is multiplied by this at the end of life.
    float endSizeMultiplier = 1.0f;

    // Drawing
    RenderMode renderMode = RenderMode::Billboard;

    // Control
    /// Starts emitting from the beginning of a cycle (keeps going if already playing).
    void Play();
    /// Stops emitting; live particles play out unless `clear` (then they vanish too).
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles at once, playing or not.
    void Emit(int count);
    /// Advances the effect by `dt` seconds (Update passes the frame's delta time).
    void Simulate(float dt);

    // State
    /// Playing: emitting, or a finished non-looping cycle whose particles still live.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    /// Whether any particle is alive or more will be emitted.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    /// Seconds into the current cycle.
    float time() const { return time_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    /// Colour and size of a particle now (after the over-lifetime changes).
    glm::vec4 CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    /// World position of a particle.
    glm::vec3 WorldPosition(const Particle& p) const;

    // Lifecycle
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitBurstsBetween(float from, float to);
    void SpawnOne();
    float Draw(const FloatRange& range);

    std::vector<Particle> particles_;
    std::vector<bool> burstFired_;
    std::mt19937 rng_;
    float time_ = 0.0f;
    float rateAccumulator_ = 0.0f;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace Engine
