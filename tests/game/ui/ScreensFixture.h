#pragma once
// Set-up of the screen tests on top of the services fixture (test-mode ads with quick
// timings, analytics, haptics, fresh game state, frames of 1/8 s): pointer input and the
// UI system on a 540 x 960 screen, the game's real screen layouts from assets/ui under
// one canvas started by a CanvasManager, the shipped look catalogue, reward and loop settings,
// the scene managers the screens talk to, a main camera, and helpers to tap named UI
// objects and to step by seconds.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayout.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UiContent.h"
#include "framework/ui/CanvasManager.h"
#include "framework/ui/FrameworkUiContent.h"
#include "game/services/ServicesContent.h"
#include "game/flow/LevelLoopSettings.h"
#include "game/meta/LookCatalog.h"
#include "game/meta/MetaContent.h"
#include "game/meta/RewardSettings.h"
#include "game/services/VibrationManager.h"
#include "game/ui/ScreensContent.h"
#include "game/ui/TutorialManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace ScreensTest {

using GameTest::Only;

class ScreensFixture : public ServicesTest::ServicesFixture {
protected:
    /// Every layout of the scene's canvas, in drawing order.
    static inline const std::vector<std::string> kLayouts{
        "ui/GameScreen.json",    "ui/Progress.json",    "ui/Tutorial.json",  "ui/StartScreen.json",
        "ui/SettingsPanel.json", "ui/ShopScreen.json",   "ui/DailyRewardPanel.json", "ui/SuccessScreen.json",
        "ui/LoseScreen.json",    "ui/Coins.json",
        "ui/Splash.json",        "ui/AdsOverlay.json"};

    void SetUp() override {
        ServicesTest::ServicesFixture::SetUp();
        // The real layouts and sprites, beside whatever small templates a test writes.
        std::filesystem::copy(std::filesystem::path(PLUNGER_SOURCE_ASSETS) / "ui", assets.root() / "ui",
                              std::filesystem::copy_options::recursive);
        // The shop's looks and the rewards of a win, as the game ships them.
        std::filesystem::create_directories(assets.root() / "settings");
        for (const char* file :
             {"settings/LookCatalog.json", "settings/RewardSettings.json", "settings/LevelLoopSettings.json"})
            std::filesystem::copy(std::filesystem::path(PLUNGER_SOURCE_ASSETS) / file, assets.root() / file);
        previousAssets_ = Engine::Application::assetsPath();
        Engine::Application::SetAssetsPath(assets.root());
        Engine::Screen::SetResolution(540, 960);
        Engine::RegisterUiContent();
        Korvask::RegisterFrameworkUiContent();
        Vandrel::RegisterServicesContent();
        Vandrel::RegisterScreensContent();
        Vandrel::RegisterMetaContent();
        Korvask::Scriptable::ScriptableManager::Register(
            *Engine::Resources::LoadAsset<Vandrel::LookCatalog>("settings/LookCatalog.json"));
        Korvask::Scriptable::ScriptableManager::Register(
            *Engine::Resources::LoadAsset<Vandrel::RewardSettings>("settings/RewardSettings.json"));
        Korvask::Scriptable::ScriptableManager::Register(
            *Engine::Resources::LoadAsset<Vandrel::LevelLoopSettings>("settings/LevelLoopSettings.json"));
        input = &runtime->AddSubsystem<Engine::InputSystem>();
        runtime->AddSubsystem<Engine::EventSystem>();
        runtime->AddSubsystem<Engine::UISystem>();
        Korvask::Pool::PoolsManager::AddElementPrefab(*Engine::Resources::LoadPrefab("ui/InfoText.json"));
        Korvask::Pool::PoolsManager::AddElementPrefab(*Engine::Resources::LoadPrefab("ui/CoinImage.json"));
    }

    void TearDown() override {
        ServicesTest::ServicesFixture::TearDown();
        Engine::Application::SetAssetsPath(previousAssets_);
        Engine::Screen::Reset();
    }

    /// The scene's managers the screens talk to, a camera, and the canvas with every
    /// layout, built the way the scene loads: in one batch, woken together.
    /// With `withManagers` false only the camera and the canvas (a test that builds the
    /// level loop itself).
    void BuildScene(bool withManagers = true) {
        Engine::Scene& scene = runtime->scene();
        scene.BeginBatch();
        if (withManagers) {
            managers = &Engine::GameObject::Create("Managers");
            managers->AddComponent<Vandrel::GameManager>();
            managers->AddComponent<Vandrel::LevelsManager>();
            managers->AddComponent<Vandrel::EnemiesManager>();
            managers->AddComponent<Vandrel::CoinsManager>();
        }
        Engine::GameObject::Create("Haptics").AddComponent<Vandrel::VibrationManager>();
        auto& cameraObject = Engine::GameObject::Create("Main Camera");
        cameraObject.transform().SetPosition({0, 5, -10});
        camera = &cameraObject.AddComponent<Engine::Camera>();
        canvas = &Engine::GameObject::Create("Canvas", nullptr, true);
        canvas->AddComponent<Engine::Canvas>().FitToScreen(Engine::Screen::width(), Engine::Screen::height());
        manager = &canvas->AddComponent<Korvask::UI::CanvasManager>();
        for (const std::string& layout : kLayouts) Engine::Resources::LoadPrefab(layout)->Instantiate(&canvas->transform());
        scene.EndBatch();
        CreateManager();
    }

    /// Starts the run as the application does once the scene is in: the splash covers,
    /// the first level is built behind it and the splash fades out.
    void LoadScene() {
        BuildScene();
        Korvask::Events::SceneLoaded.Call();
        Seconds(1.0f);
    }

    // Stepping
    /// Whole frames covering at least `seconds`.
    void Seconds(float seconds) {
        const int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-4f));
        for (int i = 0; i < frames; ++i) runtime->Frame(kFrame);
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) runtime->Frame(kFrame);
    }

    // Objects
    /// The object called `name` (active or not) under the canvas.
    Engine::GameObject& Object(const std::string& name) const {
        Engine::GameObject* found = nullptr;
        canvas->VisitTree(true, [&](const Engine::GameObject& go) {
            if (go.name() == name) found = const_cast<Engine::GameObject*>(&go);
            return found == nullptr;
        });
        if (!found) throw Engine::MissingKeyError("no UI object named " + name);
        return *found;
    }
    template <class T>
    T& Screen(const std::string& name) const {
        T* screen = Object(name).GetComponent<T>();
        if (!screen) throw Engine::MissingKeyError(name + " has no such screen component");
        return *screen;
    }
    bool IsUp(const std::string& name) const { return Object(name).activeInHierarchy(); }

    // Input
    /// A tap on the centre of a UI object: press on one frame, release on the next.
    void Tap(const std::string& name) { TapAt(Engine::UILayout::ScreenCenter(*Object(name).rectTransform())); }
    void TapAt(glm::vec2 pixels) {
        input->InjectPress(pixels);
        Frame();
        input->InjectRelease();
        Frame();
    }
    /// Two taps on the same object on consecutive frames.
    void DoubleTap(const std::string& name) {
        const glm::vec2 at = Engine::UILayout::ScreenCenter(*Object(name).rectTransform());
        TapAt(at);
        TapAt(at);
    }

    Engine::InputSystem* input = nullptr;
    Engine::GameObject* managers = nullptr;
    Engine::GameObject* canvas = nullptr;
    Engine::Camera* camera = nullptr;
    Korvask::UI::CanvasManager* manager = nullptr;

private:
    std::filesystem::path previousAssets_;
};

}  // namespace ScreensTest
