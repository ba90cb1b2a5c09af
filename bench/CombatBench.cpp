// The busiest stage of the levels (level 10, stage 3: four enemies, two walls, two
// barrels), with every enemy of the stage walking and two magazines pulling (each
// dragging a barrel to a wall and held there by a pull that does not end), against a
// bare Bullet step of the very same world.
//
//   CombatFrame        one whole frame at 1/60 s (fixed steps included: about 0.83 per
//                      frame), animation and tweens included, no drawing
//   CombatFixedStep    the fixed-step work of the game (enemies walking and checking the
//                      player, plungers) plus our physics step: sync, Bullet, write-back,
//                      contact callbacks
//   CombatFixedStepWithFlights
//                      the same, plus the flight test of four plungers in the air (aimed
//                      at the heads, one step short of them, or already inside one as a
//                      walking head meets a plunger), solid as the game's or (arg 0) the
//                      plain line test it replaced
//   PhysicsWorldStep   our physics step alone
//   BareBulletStep     btDiscreteDynamicsWorld::stepSimulation on the same world
//   CombatFrameAllocations
//                      heap allocations by operator new over 600 whole frames of the
//                      stage once it runs steadily (the goal is none); with
//                      PLUNGER_ALLOC_TRACE=N the first N allocations print their stacks;
//                      any allocation makes the program exit 1 (ctest runs this one)
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/TrackSpline.h"
#include "engine/tween/TweenSystem.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/AllContent.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/Enemy.h"
#include "game/enemies/EnemyBallPart.h"
#include "game/enemies/EnemyColorManager.h"
#include "game/flow/GameSettings.h"
#include "game/player/BarrelExplosionParticle.h"
#include "game/player/Player.h"
#include "game/player/Plunger.h"
#include "game/player/PlungerGun.h"
#include "game/player/PlungerLayersSetup.h"
#include "game/player/PlungersMagazine.h"
#include "game/player/PlungersMagazinePool.h"

#include "bench/CountingAllocator.h"

namespace {
using CountingAllocator::g_allocations;
using CountingAllocator::g_counting;
/// Steady frames allocated: main exits 1, so the ctest run of this benchmark fails.
bool g_steadyFramesAllocated = false;
}  // namespace

namespace {

constexpr float kStep = 0.02f;
constexpr int kStage = 2;  // level 10's third stage
constexpr const char* kLevel = "levels/Level10.json";

const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";

std::vector<Engine::GameObject*> Named(Engine::GameObject& root, const std::string& name) {
    std::vector<Engine::GameObject*> out;
    root.VisitTree(true, [&](const Engine::GameObject& go) {
        if (go.name() == name) out.push_back(const_cast<Engine::GameObject*>(&go));
        return true;
    });
    return out;
}

class Stage {
public:
    Stage() {
        Vandrel::RegisterAllContent();
        Engine::Resources::SetRoot(kAssets);
        Engine::Application::SetAssetsPath(kAssets);
        // The game's tuning, but a pull that never ends, so the magazines keep pulling.
        const auto* asset = Engine::Resources::LoadAsset<Vandrel::GameSettings>("settings/GameSettings.json");
        CopyTuning(*asset);
        settings_.plungerRopePullTime = 1e6f;
        Korvask::Scriptable::ScriptableManager::Register(settings_);
        // Every enemy model, whichever the stage's spawners take.
        for (const char* t : {"enemies/Enemy1.json", "enemies/Enemy2.json", "enemies/Enemy3.json", "enemies/Enemy4.json",
                              "enemies/Enemy5.json", "enemies/Enemy6.json", "enemies/Enemy7.json", "prefabs/Coin.json",
                              "prefabs/BarrelExplosion.json"})
            Korvask::Pool::PoolsManager::AddElementPrefab(*Engine::Resources::LoadPrefab(t));

        runtime_.AddSubsystem<Engine::TweenSystem>();
        runtime_.AddSubsystem<Engine::PhysicsWorld>();
        runtime_.AddSubsystem<Engine::AnimationSystem>();
        auto& managers = Engine::GameObject::Create("Managers");
        managers.AddComponent<Vandrel::EnemiesManager>();
        managers.AddComponent<Vandrel::EnemyColorManager>();
        Vandrel::PlungerLayersSetup::Apply({0, 11, 13});

        Engine::GameObject& level = Engine::Resources::LoadPrefab(kLevel)->Instantiate();
        Engine::GameObject& stage = *Named(level, "CombatStage" + std::to_string(kStage + 1)).front();
        // The player stands far ahead, so the stage's enemies walk for the whole run, away from
        // the gun and the barrels.
        auto* track = level.GetComponentInChildren<Engine::TrackSpline>();
        const auto& triggers = track->triggerGroups.front().triggers;
        const glm::vec3 stop = track->Evaluate(triggers[kStage].percent);
        const glm::vec3 ahead = track->EvaluateDirection(triggers[kStage].percent);
        auto& player = Engine::GameObject::Create("Player");
        player.AddComponent<Engine::SplineFollower>();
        player.AddComponent<Vandrel::Player>();
        player.transform().SetPosition(stop + ahead * 1000.0f);
        Korvask::Events::PlayerReachedStage.Call(kStage);

        // The gun at the stop, two magazines, each pulling a barrel to a wall.
        auto& poolObject = Engine::GameObject::Create("MagazinePool");
        poolObject.SetActive(false);
        poolObject.AddComponent<Vandrel::PlungersMagazinePool>().prefab =
            Engine::Resources::LoadPrefab("prefabs/PlungersMagazine.json");
        poolObject.SetActive(true);
        auto& gunObject = Engine::GameObject::Create("Gun");
        gunObject.transform().SetPosition(stop + glm::vec3(0, 1.2f, 0));
        gunObject.transform().SetRotation(Engine::Math::LookRotation(ahead));
        auto& socketA = Engine::GameObject::Create("SocketA", &gunObject.transform());
        socketA.transform().SetLocalPosition({-0.1f, 0, 0.5f});
        auto& socketB = Engine::GameObject::Create("SocketB", &gunObject.transform());
        socketB.transform().SetLocalPosition({0.1f, 0, 0.5f});
        auto& gun = gunObject.AddComponent<Vandrel::PlungerGun>();
        gun.plungersPositions = {&socketA.transform(), &socketB.transform()};
        gun.model = &gunObject.transform();
        gun.UpdatePlungersMagazine();
        const auto barrels = Named(stage, "Barrel");
        const auto walls = Named(stage, "Wall");
        for (size_t pair = 0; pair < 2; ++pair) {
            Vandrel::PlungersMagazine* magazine = gun.GetPlungersMagazine();
            magazines_.push_back(magazine);
            const glm::vec3 barrel = barrels[pair]->transform().position();
            // Each barrel goes to the wall on its own side of the road.
            Engine::GameObject* wall = walls[0];
            for (Engine::GameObject* w : walls) {
                if (glm::distance(w->transform().position(), barrel) < glm::distance(wall->transform().position(), barrel))
                    wall = w;
            }
            magazine->Shoot(barrel);
            magazine->Shoot(wall->transform().position());
        }
        for (int i = 0; i < 90; ++i) runtime_.Frame(1.0f / 60.0f);  // stick, pre-pull, drag
        for (Vandrel::Enemy* e : Vandrel::EnemiesManager::GetEnemiesOnStage(kStage)) {
            stageEnemies_.push_back(e);
            spawnedAt_.push_back(e->transform().position());
        }
        for (const auto& c : Engine::Runtime::Current().scene().roots()) {
            for (Vandrel::Enemy* e : c->GetComponentsInChildren<Vandrel::Enemy>()) enemies_.push_back(e);
            for (Vandrel::Plunger* p : c->GetComponentsInChildren<Vandrel::Plunger>()) plungers_.push_back(p);
        }
    }

    Engine::Runtime& runtime() { return runtime_; }
    Engine::PhysicsWorld& physics() { return Engine::PhysicsWorld::Current(); }

    /// Walking enemies go back to where they started now and then, so a long run never
    /// walks them out of the stage into the next one's barrels.
    void KeepOnStage() {
        if (++steps_ % 100 != 0) return;
        for (size_t i = 0; i < stageEnemies_.size(); ++i) stageEnemies_[i]->transform().SetPosition(spawnedAt_[i]);
    }

    /// The game's fixed-step work: every enemy walks or turns, every plunger steps.
    void GameFixedStep() {
        for (Vandrel::Enemy* e : enemies_) e->FixedUpdate();
        for (Vandrel::Plunger* p : plungers_) p->FixedUpdate();
    }

    /// Four plunger flight tests as the game makes them in the air: from the gun toward the
    /// stage's heads, starting one step short of a head, or just inside one.
    bool Flights(bool solid) {
        bool any = false;
        const float step = settings_.plungerSpeed * kStep;
        for (size_t i = 0; i < 4 && !stageEnemies_.empty(); ++i) {
            Vandrel::Enemy* e = stageEnemies_[i % stageEnemies_.size()];
            const glm::vec3 head = e->head ? e->head->transform().position() : e->transform().position();
            const glm::vec3 gun = Engine::GameObject::Find("Gun")->transform().position();
            const glm::vec3 dir = glm::normalize(head - gun);
            const glm::vec3 from = (i % 2 == 0) ? head - dir * (step + 0.6f) : head - dir * 0.1f;
            Engine::RaycastHit hit;
            any |= solid ? Engine::Physics::SolidLinecast(from, from + dir * step, hit, settings_.shootLayerMask)
                         : Engine::Physics::Linecast(from, from + dir * step, hit, settings_.shootLayerMask);
        }
        return any;
    }

    void Count(benchmark::State& state) {
        int walking = 0, pulling = 0;
        for (Vandrel::Enemy* e : stageEnemies_) walking += e->GetCurrentState() != e->stateIdle.get() && !e->IsKilled();
        for (Vandrel::PlungersMagazine* m : magazines_) {
            for (const auto& p : m->plungers) pulling += p->GetCurrentState() == p->statePullToAnotherPlunger.get();
        }
        state.counters["bodies"] = static_cast<double>(physics().bodyCount());
        state.counters["colliders"] = static_cast<double>(physics().colliderCount());
        state.counters["joints"] = static_cast<double>(physics().jointCount());
        state.counters["walking"] = walking;
        state.counters["pullingPlungers"] = pulling;
        state.counters["explosions"] =
            static_cast<double>(Korvask::Pool::PoolsManager::GetActiveElements<Vandrel::BarrelExplosionParticle>().size());
    }

private:
    void CopyTuning(const Vandrel::GameSettings& a) {
        auto& s = settings_;
        s.startMoveDelay = a.startMoveDelay;
        s.enemyAnimatorControllers = a.enemyAnimatorControllers;
        s.enemyKillAnimationDelay = a.enemyKillAnimationDelay;
        s.enemyStartColor = a.enemyStartColor;
        s.enemyDetachColor = a.enemyDetachColor;
        s.enemyNearPlayerColor = a.enemyNearPlayerColor;
        s.enemyTwoLegsSpeed = a.enemyTwoLegsSpeed;
        s.enemyOneLegSpeed = a.enemyOneLegSpeed;
        s.enemyTwoHandsSpeed = a.enemyTwoHandsSpeed;
        s.enemyOneHandSpeed = a.enemyOneHandSpeed;
        s.enemyBallDeathDelay = a.enemyBallDeathDelay;
        s.enemyBallDeathScaleTime = a.enemyBallDeathScaleTime;
        s.plungerSpeed = a.plungerSpeed;
        s.plungerMaxDistance = a.plungerMaxDistance;
        s.shootLayerMask = a.shootLayerMask;
        s.plungerRopePrePullTime = a.plungerRopePrePullTime;
        s.plungerRopePullTime = a.plungerRopePullTime;
        s.plungerPullScaleTime = a.plungerPullScaleTime;
        s.pullSpring = a.pullSpring;
        s.pullDamper = a.pullDamper;
        s.idleRopeLengthMultiplier = a.idleRopeLengthMultiplier;
        s.pullRopeLengthMultiplier = a.pullRopeLengthMultiplier;
        s.playerNearKillDistance = a.playerNearKillDistance;
        s.playerKillDistance = a.playerKillDistance;
        s.enemySmileTextures = a.enemySmileTextures;
        s.enemyAngryTextures = a.enemyAngryTextures;
        s.enemyExcitedTextues = a.enemyExcitedTextues;
    }

    Vandrel::GameSettings settings_;
    Engine::Runtime runtime_;
    std::vector<Vandrel::PlungersMagazine*> magazines_;
    std::vector<Vandrel::Enemy*> stageEnemies_;
    std::vector<glm::vec3> spawnedAt_;
    long steps_ = 0;
    std::vector<Vandrel::Enemy*> enemies_;
    std::vector<Vandrel::Plunger*> plungers_;
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

void CombatFrame(benchmark::State& state) {
    Stage& s = TheStage();
    for (auto _ : state) {
        s.runtime().Frame(1.0f / 60.0f);
        s.KeepOnStage();
    }
    s.Count(state);
}

void CombatFixedStep(benchmark::State& state) {
    Stage& s = TheStage();
    for (auto _ : state) {
        s.GameFixedStep();
        s.physics().Step(kStep);
        s.KeepOnStage();
    }
    s.Count(state);
}

void CombatFixedStepWithFlights(benchmark::State& state) {
    Stage& s = TheStage();
    const bool solid = state.range(0) != 0;
    for (auto _ : state) {
        s.GameFixedStep();
        benchmark::DoNotOptimize(s.Flights(solid));
        s.physics().Step(kStep);
        s.KeepOnStage();
    }
    s.Count(state);
}

void PhysicsWorldStep(benchmark::State& state) {
    Stage& s = TheStage();
    for (auto _ : state) s.physics().Step(kStep);
    s.Count(state);
}

void BareBulletStep(benchmark::State& state) {
    Stage& s = TheStage();
    btDiscreteDynamicsWorld& world = s.physics().bulletWorld();
    for (auto _ : state) world.stepSimulation(kStep, 0, kStep);
    s.Count(state);
}

void CombatFrameAllocations(benchmark::State& state) {
    Stage& s = TheStage();
    // Steady first: pools, buffers and caches reach the sizes this stage needs.
    for (int i = 0; i < 600; ++i) {
        s.runtime().Frame(1.0f / 60.0f);
        s.KeepOnStage();
    }
    if (const char* trace = std::getenv("PLUNGER_ALLOC_TRACE")) CountingAllocator::g_traceLeft = std::atol(trace);
    long allocations = 0;
    constexpr int kFrames = 600;
    for (auto _ : state) {
        g_allocations = 0;
        g_counting = true;
        for (int i = 0; i < kFrames; ++i) {
            s.runtime().Frame(1.0f / 60.0f);
            s.KeepOnStage();
        }
        g_counting = false;
        allocations += g_allocations.load();
    }
    if (allocations > 0) g_steadyFramesAllocated = true;
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["per_frame"] = static_cast<double>(allocations) / (static_cast<double>(state.iterations()) * kFrames);
    s.Count(state);
}

BENCHMARK(CombatFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(CombatFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CombatFixedStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(CombatFixedStepWithFlights)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsWorldStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_steadyFramesAllocated) {
        std::fprintf(stderr, "CombatBench: steady frames allocated (run with PLUNGER_ALLOC_TRACE=20 to see where)\n");
        return 1;
    }
    return 0;
}
