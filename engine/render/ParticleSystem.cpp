/*
 * Runs a particle effect on the CPU: Update hands the frame's time to Simulate, which ages, moves
 * and drops live particles, then emits new ones for the stretch of the cycle just passed. Bursts,
 * the steady rate and direct calls to Emit all end in SpawnOne, the one place where particles are
 * made and the limit is kept. Enabled systems list themselves in a shared registry, read through
 * all(), and leave it when disabled or destroyed. CurrentColor and CurrentSize derive the present
 * look from stored starting values, so Simulate never rewrites colour or size.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

std::vector<ParticleSystem*>& Registry() {
    static std::vector<ParticleSystem*> list;
    return list;
}

// Does nothing when p is not listed, so OnEnable can call it first to avoid a double entry, and
// the destructor can call it after OnDisable.
void Forget(ParticleSystem* p) {
    auto& list = Registry();
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

}  // namespace

// Each effect draws from its own generator, seeded once from the run's generator, so
// the number of sparks on screen never shifts the game's own random sequence.
ParticleSystem::ParticleSystem() : rng_(Random::Generator()()) {}

ParticleSystem::~ParticleSystem() { Forget(this); }

const std::vector<ParticleSystem*>& ParticleSystem::all() { return Registry(); }

void ParticleSystem::OnEnable() {
    Forget(this);
    Registry().push_back(this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    Forget(this);
    Stop(true);
}

void ParticleSystem::Update() {
    // Particles made by Emit while stopped, or left over after Stop, still need moving and ageing.
    if (playing_ || !particles_.empty()) Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
    if (emitting_) return;
    time_ = 0.0f;
    rateAccumulator_ = 0.0f;
    burstFired_.assign(bursts.size(), false);
    playing_ = true;
    emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

float ParticleSystem::Draw(const FloatRange& range) {
    if (range.max <= range.min) return range.min;
    return std::uniform_real_distribution<float>(range.min, range.max)(rng_);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    const glm::vec3 pull = gravity * gravityModifier;
    // With drag 2 and dt 0.1 the velocity keeps 0.8 of itself; the floor at 0 stops a long step
    // from reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + pull * dt) * keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        float from = time_, to = time_ + dt;
        // One pass per cycle touched. With duration 1, time_ 0.9 and dt 0.3, the first pass covers
        // 0.9 to 1.0 and the second 0 to 0.2, leaving time_ at 0.2.
        for (;;) {
            const float end = std::min(to, duration);
            EmitBurstsBetween(from, end);
            rateAccumulator_ += rateOverTime * std::max(0.0f, end - from);
            // The fraction is carried over: at 0.16 particles a step, the seventh step reaches
            // 1.12, emits one and keeps 0.12.
            const int due = static_cast<int>(rateAccumulator_);
            rateAccumulator_ -= float(due);
            Emit(due);
            if (to < duration) {
                time_ = to;
                break;
            }
            // A duration of zero must end here even when looping, since subtracting it would never
            // bring `to` below it.
            if (!looping || duration <= 0.0f) {
                time_ = duration;
                emitting_ = false;
                break;
            }
            to -= duration;
            from = 0.0f;
            burstFired_.assign(bursts.size(), false);
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::EmitBurstsBetween(float from, float to) {
    if (burstFired_.size() != bursts.size()) burstFired_.assign(bursts.size(), false);
    for (size_t i = 0; i < bursts.size(); ++i) {
        // Both ends of the window count, so a burst exactly at `to` matches again next step; its
        // flag keeps it to once per cycle.
        if (burstFired_[i] || bursts[i].time < from - 1e-6f || bursts[i].time > to) continue;
        burstFired_[i] = true;
        Emit(bursts[i].count);
    }
}

void ParticleSystem::SpawnOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    constexpr float kTau = glm::two_pi<float>();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    glm::vec3 dir, pos(0.0f);
    if (shape == Shape::Cone) {
        const float cosMax = std::cos(glm::radians(std::clamp(shapeAngle, 0.0f, 180.0f)));
        // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap
        // instead of crowding its axis.
        const float cosTheta = 1.0f - unit(rng_) * (1.0f - cosMax);
        const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        const float phi = unit(rng_) * kTau;
        dir = {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        const float r = shapeRadius * std::sqrt(unit(rng_));
        const float a = unit(rng_) * kTau;
        pos = {r * std::cos(a), 0.0f, r * std::sin(a)};
    } else {
        const float z = unit(rng_) * 2.0f - 1.0f;
        const float phi = unit(rng_) * kTau;
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {s * std::cos(phi), s * std::sin(phi), z};
        // The cube root fills the ball evenly: a draw of 0.125 gives half the radius, which
        // encloses an eighth of the volume.
        if (shape == Shape::Sphere) pos = dir * (shapeRadius * std::cbrt(unit(rng_)));
    }
    Particle p;
    const float speed = Draw(startSpeed);
    if (worldSpace) {
        p.position = transform().TransformPoint(pos);
        p.velocity = transform().rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // The floor keeps the age / lifetime divisions in CurrentColor and CurrentSize away from zero.
    p.lifetime = std::max(1e-4f, Draw(startLifetime));
    p.size = Draw(startSize);
    if (startColors.empty()) {
        p.color = startColor;
    } else {
        p.color = startColors[std::uniform_int_distribution<size_t>(0, startColors.size() - 1)(rng_)];
    }
    particles_.push_back(p);
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.color * glm::mix(glm::vec4(1.0f), endColorMultiplier, t);
}

float ParticleSystem::CurrentSize(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return p.size * glm::mix(1.0f, endSizeMultiplier, t);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return worldSpace ? p.position : transform().TransformPoint(p.position);
}

}  // namespace Engine
