// One physics step of a pile of spheres in a walled pit, through our layer (a Runtime
// frame of one fixed step: Transform sync, the Bullet step, pose write-back, contact
// bookkeeping) against a bare btDiscreteDynamicsWorld step of the same bodies.
//
// "Active": the pile is kept awake, so every contact is solved every step.
// "Settled": the pile has come to rest and Bullet has put it to sleep; what is left is
// each layer's fixed cost per step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.25f;
constexpr int kWarmUpActive = 100;   // landed and jostling
constexpr int kWarmUpSettled = 400;  // at rest and asleep

struct Box {
    glm::vec3 center;
    glm::vec3 size;
};

// The pit: a floor and four walls around a 3 m square.
const std::vector<Box>& Pit() {
    static const std::vector<Box> boxes{{{0, -0.5f, 0}, {4, 1, 4}},
                                        {{-1.75f, 1.5f, 0}, {0.5f, 3, 4}},
                                        {{1.75f, 1.5f, 0}, {0.5f, 3, 4}},
                                        {{0, 1.5f, -1.75f}, {4, 3, 0.5f}},
                                        {{0, 1.5f, 1.75f}, {4, 3, 0.5f}}};
    return boxes;
}

// Sphere starts: a 5 x 5 grid per layer, each layer nudged so the pile does not stack.
std::vector<glm::vec3> Starts(int count) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < count; ++i) {
        const int layer = i / 25;
        const int cell = i % 25;
        const float nudge = 0.05f * static_cast<float>((layer * 7 + cell * 3) % 5) - 0.1f;
        out.emplace_back(-1.0f + 0.5f * static_cast<float>(cell % 5) + nudge, 0.4f + 0.55f * static_cast<float>(layer),
                         -1.0f + 0.5f * static_cast<float>(cell / 5) - nudge);
    }
    return out;
}

// Bullet's angular damping for the engine's default angular drag.
const btScalar kAngularDamping = btScalar(1) - std::exp(-0.05f);

struct OurPile {
    Engine::Runtime runtime;
    std::vector<Engine::Rigidbody*> bodies;

    OurPile(int count, bool keepAwake) {
        runtime.AddSubsystem<Engine::PhysicsWorld>();
        for (const Box& b : Pit()) {
            Engine::GameObject& go = Engine::GameObject::Create("Wall");
            go.transform().SetPosition(b.center);
            go.AddComponent<Engine::BoxCollider>().SetSize(b.size);
        }
        for (const glm::vec3& p : Starts(count)) {
            Engine::GameObject& go = Engine::GameObject::Create("Ball");
            go.transform().SetPosition(p);
            go.AddComponent<Engine::SphereCollider>().SetRadius(kRadius);
            auto& body = go.AddComponent<Engine::Rigidbody>();
            if (keepAwake) body.bulletBody()->forceActivationState(DISABLE_DEACTIVATION);
            bodies.push_back(&body);
        }
    }
    void Step() { runtime.Frame(kStep); }
    btDiscreteDynamicsWorld& bullet() { return runtime.GetSubsystem<Engine::PhysicsWorld>().bulletWorld(); }
};

struct BarePile {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BarePile(int count, bool keepAwake) {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (const Box& b : Pit()) {
            auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
            info.m_startWorldTransform.setOrigin(btVector3(b.center.x, b.center.y, b.center.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
            shapes.push_back(std::move(shape));
        }
        auto sphere = std::make_unique<btSphereShape>(kRadius);
        btVector3 inertia;
        sphere->calculateLocalInertia(1, inertia);
        for (const glm::vec3& p : Starts(count)) {
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, sphere.get(), inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_angularDamping = kAngularDamping;
            info.m_linearSleepingThreshold = btScalar(0.08);
            info.m_angularSleepingThreshold = btScalar(0.1);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            if (keepAwake) bodies.back()->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(bodies.back().get());
        }
        shapes.push_back(std::move(sphere));
    }
    ~BarePile() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void Step() { world.stepSimulation(kStep, 0, kStep); }
    btDiscreteDynamicsWorld& bullet() { return world; }
};

template <class Pile>
void RunPile(benchmark::State& state, bool keepAwake) {
    Pile pile(static_cast<int>(state.range(0)), keepAwake);
    const int warmUp = keepAwake ? kWarmUpActive : kWarmUpSettled;
    for (int i = 0; i < warmUp; ++i) pile.Step();
    for (auto _ : state) pile.Step();
    // The work both layers did: contacts in play and bodies awake at the end.
    btDiscreteDynamicsWorld& w = pile.bullet();
    int awake = 0;
    for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w.getCollisionObjectArray()[i];
        if (!o->isStaticOrKinematicObject() && o->isActive()) ++awake;
    }
    state.counters["manifolds"] = w.getDispatcher()->getNumManifolds();
    state.counters["awake"] = awake;
}

void BM_OurStep_Active(benchmark::State& state) { RunPile<OurPile>(state, true); }
struct OurPileBullet : OurPile {
    using OurPile::OurPile;
    void Step() { bullet().stepSimulation(kStep, 0, kStep); }
};
void BM_OurBullet_Active(benchmark::State& state) { RunPile<OurPileBullet>(state, true); }
void BM_BareStep_Active(benchmark::State& state) { RunPile<BarePile>(state, true); }
void BM_OurStep_Settled(benchmark::State& state) { RunPile<OurPile>(state, false); }
void BM_BareStep_Settled(benchmark::State& state) { RunPile<BarePile>(state, false); }

}  // namespace

BENCHMARK(BM_OurStep_Active)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurBullet_Active)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStep_Active)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurStep_Settled)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStep_Settled)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
