// The level loop's costs against the bare work they wrap:
//   - the reset cascade (pools take everything back, the old level is destroyed, the next
//     template is built with its coins, the player binds to the new track) against
//     instantiating and destroying the same template with the same pooled coins, each
//     followed by the frame that really destroys the old level;
//   - a frame of riding through a level with 30 coins against a frame of the same scene
//     with the player standing, and against a frame of an empty runtime.
// The game's real level 5 is used, from the source assets folder; the cascade is also
// timed on level 15, the largest template (most stages, enemies, props and scenery).
#include "game/AllContent.h"
#include <benchmark/benchmark.h>

#include <filesystem>

#include <spdlog/spdlog.h>

#include "engine/anim/AnimContent.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsContent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/RenderContent.h"
#include "engine/rope/RopeContent.h"
#include "engine/debug/DebugContent.h"
#include "engine/spline/SplineContent.h"
#include "engine/spline/SplineFollower.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiContent.h"
#include "framework/FrameworkContent.h"
#include "framework/ui/FrameworkUiContent.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/CombatContent.h"
#include "game/GameContent.h"
#include "game/GameContext.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyColorManager.h"
#include "game/flow/Coin.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/LevelsManager.h"
#include "game/flow/ProgressManager.h"
#include "game/flow/ScoreManager.h"
#include "game/player/Player.h"
#include "game/services/ServicesContent.h"
#include "game/ui/ScreensContent.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
constexpr const char* kLevel = "levels/Level5.json";
constexpr const char* kLargestLevel = "levels/Level15.json";
constexpr float kFrame = 1.0f / 60.0f;

void RegisterEverything() {
    spdlog::set_level(spdlog::level::warn);
    Vandrel::RegisterAllContent();
}

/// A headless game world: the subsystems of a run, the settings and pools of the real
/// assets, the main scene's managers and the player, with one level as the only template.
struct World {
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::SplineFollower* follower = nullptr;
    const Engine::Prefab* level = nullptr;

    explicit World(const char* levelPath = kLevel) {
        RegisterEverything();
        Korvask::Events::ResetAllSubscribers();
        Korvask::Core::FrameworkContext::Reset();
        Vandrel::GameContext::Reset();
        Engine::PlayerPrefs::Close();
        Engine::Application::SetAssetsPath(kAssets);
        Engine::Resources::SetRoot(kAssets);
        runtime = std::make_unique<Engine::Runtime>();
        runtime->AddSubsystem<Engine::TweenSystem>();
        runtime->AddSubsystem<Engine::PhysicsWorld>();
        runtime->AddSubsystem<Engine::AnimationSystem>();
        Korvask::Scriptable::ScriptableManager::Initialize();
        Korvask::Pool::PoolsManager::CreatePools();
        level = Engine::Resources::LoadPrefab(levelPath);

        Engine::Scene& scene = runtime->scene();
        scene.BeginBatch();
        Engine::GameObject& managers = Engine::GameObject::Create("Managers");
        managers.AddComponent<Vandrel::GameManager>();
        managers.AddComponent<Vandrel::LevelsManager>();
        managers.AddComponent<Vandrel::GenerationManager>().levels = {level};
        managers.AddComponent<Vandrel::EnemiesManager>();
        managers.AddComponent<Vandrel::EnemyColorManager>();  // the level's enemies take their colours from it
        managers.AddComponent<Vandrel::CoinsManager>();
        managers.AddComponent<Vandrel::ScoreManager>();
        managers.AddComponent<Vandrel::ProgressManager>();
        Engine::GameObject& player = Engine::GameObject::Create("Player");
        follower = &player.AddComponent<Engine::SplineFollower>();
        follower->followSpeed = 6.0f;
        follower->follow = false;
        player.AddComponent<Vandrel::Player>();
        auto& body = player.AddComponent<Engine::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        auto& collider = player.AddComponent<Engine::SphereCollider>();
        collider.SetIsTrigger(true);
        collider.SetCenter({0.0f, 1.0f, 0.0f});
        collider.SetRadius(0.6f);
        scene.EndBatch();
    }
    ~World() {
        runtime.reset();
        Korvask::Events::ResetAllSubscribers();
        Vandrel::GameContext::Reset();
        Korvask::Core::FrameworkContext::Reset();
        Engine::Resources::Clear();
    }
    /// The cascade, then the rest of its frame (where the old level really goes).
    void Reset() {
        Korvask::Events::RequestForceReset.Call();
        runtime->Frame(kFrame);
    }
};

void BM_ResetCascade(benchmark::State& state) {
    World world;
    world.Reset();  // the first build creates the pooled coins; later ones reuse them
    for (auto _ : state) world.Reset();
    state.counters["coins"] =
        static_cast<double>(Korvask::Pool::PoolsManager::GetActiveElements<Vandrel::Coin>().size());
}
BENCHMARK(BM_ResetCascade)->Unit(benchmark::kMicrosecond);

void BM_ResetCascadeOfTheLargestLevel(benchmark::State& state) {
    World world(kLargestLevel);
    world.Reset();
    for (auto _ : state) world.Reset();
    state.counters["coins"] =
        static_cast<double>(Korvask::Pool::PoolsManager::GetActiveElements<Vandrel::Coin>().size());
    state.counters["enemies"] = 0;
    for (int s = 0; s < Vandrel::EnemiesManager::GetStagesCount(); ++s)
        state.counters["enemies"] += static_cast<double>(Vandrel::EnemiesManager::GetEnemiesOnStage(s).size());
}
BENCHMARK(BM_ResetCascadeOfTheLargestLevel)->Unit(benchmark::kMicrosecond);

void BM_BareInstantiateOfTheSameLevel(benchmark::State& state) {
    World world;
    Engine::GameObject* previous = nullptr;
    for (auto _ : state) {
        Korvask::Pool::PoolsManager::ReturnAllElements();  // the coins back, as the cascade does
        if (previous) Engine::GameObject::Destroy(previous);
        previous = &world.level->Instantiate();
        world.runtime->Frame(kFrame);
    }
}
BENCHMARK(BM_BareInstantiateOfTheSameLevel)->Unit(benchmark::kMicrosecond);

// Riding between the start and the first coin line keeps all 30 coins in the level.
void RidingFrames(benchmark::State& state, bool ride) {
    World world;
    world.Reset();
    Korvask::Events::PlayButtonPressed.Call();
    world.runtime->Frame(kFrame);
    world.follower->follow = ride;
    int frames = 0;
    for (auto _ : state) {
        world.runtime->Frame(kFrame);
        if (++frames == 40) {
            state.PauseTiming();
            world.follower->SetPercent(0.0);
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["coins"] =
        static_cast<double>(Korvask::Pool::PoolsManager::GetActiveElements<Vandrel::Coin>().size());
}

void BM_RidingFrameWith30Coins(benchmark::State& state) { RidingFrames(state, true); }
BENCHMARK(BM_RidingFrameWith30Coins)->Unit(benchmark::kMicrosecond);

void BM_StandingFrameWith30Coins(benchmark::State& state) { RidingFrames(state, false); }
BENCHMARK(BM_StandingFrameWith30Coins)->Unit(benchmark::kMicrosecond);

void BM_EmptyRuntimeFrame(benchmark::State& state) {
    Engine::Runtime runtime;
    runtime.AddSubsystem<Engine::TweenSystem>();
    runtime.AddSubsystem<Engine::PhysicsWorld>();
    runtime.AddSubsystem<Engine::AnimationSystem>();
    for (auto _ : state) runtime.Frame(kFrame);
}
BENCHMARK(BM_EmptyRuntimeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
