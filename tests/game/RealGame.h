#pragma once
// The real game in this process (a HeadlessGame): the main scene with its screens and
// levels from the game's own assets, headless at fixed 1/60 s frames, with every process-wide
// value at its start (FreshProcess) and a scratch data directory. For tests that play the game through its own
// pointer path (taps, or a bot's) and look at its objects directly. Stop() ends the
// runtime and leaves the process-wide state as the run left it, for a test to look at;
// the destructor cleans everything up.
#include <atomic>
#include <limits>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/platform/Screen.h"
#include "engine/services/AdsMediation.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "framework/core/AutoLoader.h"
#include "framework/core/FrameworkContext.h"
#include "framework/events/Events.h"
#include "game/AllContent.h"
#include "game/GameContext.h"
#include "game/HeadlessGame.h"
#include "game/camera/MainCamera.h"
#include "support/FreshProcess.h"

namespace GameTest {

class RealGame {
public:
    explicit RealGame(unsigned seed) {
        static std::atomic<int> counter{0};
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("plunger-real-game-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        Engine::Application::SetHeadless(true);
        Engine::Application::SetAssetsPath(PLUNGER_SOURCE_ASSETS);
        Engine::Resources::SetRoot(PLUNGER_SOURCE_ASSETS);
        game_ = std::make_unique<Vandrel::HeadlessGame>(seed, dataDir_);
    }
    ~RealGame() {
        Stop();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    RealGame(const RealGame&) = delete;
    RealGame& operator=(const RealGame&) = delete;

    /// Runs start-up and loads the main scene (its splash builds the first level).
    void Load() { game_->Load(); }
    /// Loads the scene as a player with `level - 1` won levels and lets its splash build
    /// level `level` (five frames: the enemies stand where they were spawned).
    void LoadAtLevel(int level) {
        Engine::PlayerPrefs::SetInt("level", level - 1);
        game_->Load();
        game_->Frames(5);
    }
    void Frames(int count) { game_->Frames(count); }
    /// Runs fixed 1/60 s frames until the application is asked to quit, at most `frames`.
    int RunUntilQuit(int frames) {
        int n = 0;
        while (n < frames && !Engine::Application::quitRequested()) {
            game_->Frames(1);
            ++n;
        }
        return n;
    }
    Engine::Runtime& runtime() { return game_->runtime(); }

    // Looking and tapping, as a player does
    /// The active scene object of that name nearest the player (as a script's tap-world).
    static Engine::GameObject* Nearest(const std::string& name) {
        Engine::GameObject* player = Engine::GameObject::Find("Player");
        Engine::GameObject* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (Engine::GameObject* go : Engine::Runtime::Current().scene().FindAll(name, false)) {
            const float d = player ? glm::distance(go->transform().position(), player->transform().position()) : 0.0f;
            if (!go->rectTransform() && d < best) {
                best = d;
                nearest = go;
            }
        }
        return nearest;
    }
    /// The first object of that name in `root`'s tree (root included).
    static Engine::GameObject* Named(Engine::GameObject& root, const std::string& name) {
        Engine::GameObject* found = nullptr;
        root.VisitTree(true, [&](const Engine::GameObject& go) {
            if (go.name() == name && !found) found = const_cast<Engine::GameObject*>(&go);
            return !found;
        });
        return found;
    }
    /// Where the game camera shows a world point, in pixels from the bottom left.
    static glm::vec2 ScreenPointOf(const glm::vec3& world) {
        return glm::vec2(Vandrel::MainCamera::Camera()->WorldToScreenPoint(world));
    }
    /// A tap on the game (not on a button): the click the pointer routing raises for it.
    static void Tap(glm::vec2 screen) { Korvask::Events::PointerClick.Call(screen); }

    /// Destroys the runtime and every object in it and closes the prefs store; the rest of
    /// the process state keeps what the run left in it until the destructor.
    void Stop() { game_.reset(); }

private:
    // Made first and ended last: the process state is reset before the run and after it.
    Testing::FreshProcess fresh_;
    std::filesystem::path dataDir_;
    std::unique_ptr<Vandrel::HeadlessGame> game_;
};

}  // namespace GameTest
