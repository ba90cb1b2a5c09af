#pragma once
// Shared set-up of the game's tests: a fresh runtime (tweens and physics), every process-wide
// value at its start (FreshProcess; the prefs store opens in memory), a tuning record
// in the settings registry, and a scratch assets folder that tests write small templates
// into. Stepping runs whole frames of 1/60 s.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsContent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/spline/SplineContent.h"
#include "engine/tween/TweenSystem.h"
#include "framework/FrameworkContent.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/EventRecorder.h"
#include "framework/events/Events.h"
#include "framework/pool/PoolsManager.h"
#include "framework/scriptable/ScriptableManager.h"
#include "game/GameContent.h"
#include "game/GameContext.h"
#include "engine/assets/Prefab.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/spline/SplineFollower.h"
#include "game/enemies/EnemiesManager.h"
#include "game/flow/CoinsManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameSettings.h"
#include "game/flow/GenerationManager.h"
#include "game/flow/LevelsManager.h"
#include "game/flow/ProgressManager.h"
#include "game/flow/ScoreManager.h"
#include "game/player/Player.h"
#include "support/FreshProcess.h"

namespace GameTest {

/// A scratch assets folder, removed with the object.
class ScratchAssets {
public:
    ScratchAssets() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("plunger-game-tests-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root_);
    }
    ~ScratchAssets() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& root() const { return root_; }
    void Write(const std::string& relPath, const nlohmann::json& document) const {
        const auto path = root_ / relPath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << document.dump(1);
    }

private:
    std::filesystem::path root_;
};

/// A straight level template along +Z: `length` units long, stage triggers at `stages`
/// (percent), one CoinSpawner at each of `coins` (percent), one unit above the track.
inline nlohmann::json StraightLevel(const std::string& name, float length, const std::vector<double>& stages,
                                    const std::vector<double>& coins = {}) {
    nlohmann::json triggers = nlohmann::json::array();
    for (size_t i = 0; i < stages.size(); ++i) {
        triggers.push_back({{"name", "Stage" + std::to_string(i + 1)}, {"percent", stages[i]}, {"direction", "Forward"}});
    }
    nlohmann::json children = nlohmann::json::array();
    children.push_back({{"name", "Track"},
                        {"components",
                         {{{"type", "TrackSpline"},
                           {"points", {{0, 0, 0}, {0, 0, length}}},
                           {"triggerGroups", {{{"name", "Stages"}, {"triggers", triggers}}}}}}}});
    nlohmann::json spawners = nlohmann::json::array();
    for (size_t i = 0; i < coins.size(); ++i) {
        spawners.push_back({{"name", "CoinSpawner" + std::to_string(i + 1)},
                            {"transform", {{"position", {0.0, 1.0, coins[i] * length}}}},
                            {"components", {{{"type", "CoinSpawner"}}}}});
    }
    children.push_back({{"name", "Coins"}, {"children", spawners}});
    return {{"template",
             {{"name", name},
              {"components", {{{"type", "Level"}, {"splineComputer", {{"ref", "Track"}}}}}},
              {"children", children}}}};
}

/// The pooled coin as the game authors it, without the renderer.
inline nlohmann::json CoinTemplate() {
    return {{"template",
             {{"name", "Coin"},
              {"components",
               {{{"type", "Coin"}},
                {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.5}}}}}}};
}

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::FreshProcess::Reset();
        Engine::RegisterPhysicsContent();
        Engine::RegisterSplineContent();
        Korvask::RegisterFrameworkContent();
        Vandrel::RegisterGameContent();
        Engine::Resources::SetRoot(assets.root());
        runtime = std::make_unique<Engine::Runtime>();
        runtime->AddSubsystem<Engine::TweenSystem>();
        runtime->AddSubsystem<Engine::PhysicsWorld>();
        settings.startMoveDelay = 0.5f;
        Korvask::Scriptable::ScriptableManager::Register(settings);
    }

    void TearDown() override {
        recorder.reset();
        runtime.reset();  // objects first: their destruction steps still reach the statics
        Testing::FreshProcess::Reset();
    }

    /// Runs `count` frames of 1/60 s.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) runtime->Frame(1.0f / 60.0f);
    }

    /// Starts recording raises from now on.
    Korvask::EventRecorder& Record() {
        recorder = std::make_unique<Korvask::EventRecorder>();
        return *recorder;
    }

    /// Raises a catalogue event by name with integer payloads, as a script would.
    static void Raise(const std::string& name, const std::vector<int>& args = {}) {
        Korvask::IEvent* event = Korvask::Events::Find(name);
        ASSERT_NE(event, nullptr) << name;
        event->RaiseFromScript(args);
    }

    /// Writes the coin template and builds the pools from the scratch folder.
    void CreateCoinPool() {
        assets.Write("prefabs/Coin.json", CoinTemplate());
        Korvask::Pool::PoolsManager::CreatePools();
    }

    /// The main scene's managers and player, built by hand around the given level templates.
    struct Loop {
        Engine::GameObject* managers = nullptr;
        Vandrel::GenerationManager* generation = nullptr;
        Vandrel::Player* player = nullptr;
        Engine::SplineFollower* follower = nullptr;
    };
    Loop BuildLoop(const std::vector<std::string>& levelFiles, float followSpeed = 12.0f) {
        Loop loop;
        Engine::Scene& scene = runtime->scene();
        scene.BeginBatch();  // fields are set before anything wakes, as a scene load does
        loop.managers = &Engine::GameObject::Create("Managers");
        loop.managers->AddComponent<Vandrel::GameManager>();
        loop.managers->AddComponent<Vandrel::LevelsManager>();
        loop.generation = &loop.managers->AddComponent<Vandrel::GenerationManager>();
        for (const std::string& file : levelFiles) loop.generation->levels.push_back(Engine::Resources::LoadPrefab(file));
        loop.managers->AddComponent<Vandrel::EnemiesManager>();
        loop.managers->AddComponent<Vandrel::CoinsManager>();
        loop.managers->AddComponent<Vandrel::ScoreManager>();
        loop.managers->AddComponent<Vandrel::ProgressManager>();

        Engine::GameObject& player = Engine::GameObject::Create("Player");
        loop.follower = &player.AddComponent<Engine::SplineFollower>();
        loop.follower->followSpeed = followSpeed;
        loop.follower->follow = false;
        loop.player = &player.AddComponent<Vandrel::Player>();
        auto& body = player.AddComponent<Engine::Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        auto& collider = player.AddComponent<Engine::SphereCollider>();
        collider.SetIsTrigger(true);
        collider.SetCenter({0.0f, 1.0f, 0.0f});
        collider.SetRadius(0.6f);
        scene.EndBatch();
        return loop;
    }

    ScratchAssets assets;
    Vandrel::GameSettings settings;
    std::unique_ptr<Engine::Runtime> runtime;
    std::unique_ptr<Korvask::EventRecorder> recorder;
};

/// The names of `records` that are in `wanted`, in order.
inline std::vector<std::string> Only(const Korvask::EventRecorder& recorder, const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const auto& r : recorder.Records()) {
        if (std::find(wanted.begin(), wanted.end(), r.name) != wanted.end()) out.push_back(r.name);
    }
    return out;
}

}  // namespace GameTest
