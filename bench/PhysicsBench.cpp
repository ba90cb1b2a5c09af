// One physics step of a settled pile of spheres on a box floor, through our layer (a
// Runtime frame of one fixed step: Transform sync, the Bullet step, pose write-back,
// contact bookkeeping) against a bare btDiscreteDynamicsWorld step of the same bodies.
//
// "KeptAwake": the pile may not sleep, so every contact is solved every step.
// "MaySleep": Bullet may put the resting pile to sleep (the small one does; the large one
// keeps jittering); the `awake` counter tells which.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.25f;
constexpr int kWarmUp = 100;  // the pile comes to rest (and, when allowed, to sleep)

struct Box {
    glm::vec3 center;
    glm::vec3 size;
};

int SideOf(int count) { return count >= 100 ? 8 : 5; }  // 64 + 36 or 25 + 5
constexpr float kSpacing = 2.0f * kRadius + 0.001f;

// The floor, its top face at y = 0, and a low fence that holds the bottom layer in
// place (spheres on a flat floor would otherwise roll apart over a long run).
std::vector<Box> Ground(int count) {
    const float inner = 0.5f * kSpacing * static_cast<float>(SideOf(count)) + 0.001f;
    const float t = 0.5f;
    const float span = 2.0f * (inner + t);
    return {{{0, -0.5f, 0}, {20, 1, 20}},
            {{-inner - 0.5f * t, 0.5f, 0}, {t, 1, span}},
            {{inner + 0.5f * t, 0.5f, 0}, {t, 1, span}},
            {{0, 0.5f, -inner - 0.5f * t}, {span, 1, t}},
            {{0, 0.5f, inner + 0.5f * t}, {span, 1, t}}};
}

// A settled pile: a square bottom layer of touching spheres on the floor and a second
// layer resting in its hollows. Every sphere has several contacts, and the pile stands
// still, so both layers simulate the same state step after step.
std::vector<glm::vec3> Starts(int count) {
    const int side = SideOf(count);
    const float d = kSpacing;
    std::vector<glm::vec3> out;
    const float origin = -0.5f * d * static_cast<float>(side - 1);
    for (int i = 0; i < side * side && static_cast<int>(out.size()) < count; ++i) {
        out.emplace_back(origin + d * static_cast<float>(i % side), kRadius, origin + d * static_cast<float>(i / side));
    }
    const float upper = kRadius + std::sqrt(2.0f) * kRadius + 0.001f;
    for (int i = 0; static_cast<int>(out.size()) < count; ++i) {
        const int row = 1 + i / (side - 2);
        const int col = 1 + i % (side - 2);
        out.emplace_back(origin + d * (static_cast<float>(col) - 0.5f), upper, origin + d * (static_cast<float>(row) - 0.5f));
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
        for (const Box& b : Ground(count)) {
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
        for (const Box& b : Ground(count)) {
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
            info.m_angularSleepingThreshold = btScalar(1.0);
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
    for (int i = 0; i < kWarmUp; ++i) pile.Step();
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

void BM_OurStep_KeptAwake(benchmark::State& state) { RunPile<OurPile>(state, true); }

void BM_BareStep_KeptAwake(benchmark::State& state) { RunPile<BarePile>(state, true); }
void BM_OurStep_MaySleep(benchmark::State& state) { RunPile<OurPile>(state, false); }
void BM_BareStep_MaySleep(benchmark::State& state) { RunPile<BarePile>(state, false); }

}  // namespace

// Ray queries between fixed steps, as plungers, the gun and the bot make them: before
// each query one kinematic body has moved. Each query brings Bullet up to date with the
// scene first; only what changed since the last sync needs visiting, so the cost of a
// query should not grow with the number of bodies and colliders that stood still.
void BM_QueryAfterAMove(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    auto& world = runtime.AddSubsystem<Engine::PhysicsWorld>();
    std::vector<Engine::Rigidbody*> movers;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 32) * 2.0f;
        const float z = static_cast<float>(i / 32) * 2.0f;
        auto& wall = Engine::GameObject::Create("Wall");
        wall.transform().SetPosition({x, 0.5f, z});
        wall.AddComponent<Engine::BoxCollider>().SetSize({1, 1, 1});
        auto& part = Engine::GameObject::Create("Part");
        part.transform().SetPosition({x, 3.0f, z});
        auto& body = part.AddComponent<Engine::Rigidbody>();
        body.SetIsKinematic(true);
        part.AddComponent<Engine::SphereCollider>().SetRadius(0.3f);
        movers.push_back(&body);
    }
    runtime.Frame(kStep);  // one step: everything in Bullet
    Engine::RaycastHit hit;
    size_t next = 0;
    float lift = 0.0f;
    for (auto _ : state) {
        Engine::Transform& moved = movers[next]->transform();
        lift = lift > 0.5f ? 0.0f : lift + 0.01f;
        moved.SetPosition({moved.position().x, 3.0f + lift, moved.position().z});
        next = (next + 1) % movers.size();
        benchmark::DoNotOptimize(world.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f, ~0,
                                               Engine::QueryTriggerInteraction::UseGlobal, &hit));
    }
    state.counters["bodies"] = count;
}
BENCHMARK(BM_QueryAfterAMove)->Arg(32)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_OurStep_KeptAwake)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStep_KeptAwake)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OurStep_MaySleep)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStep_MaySleep)->Arg(30)->Arg(100)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
