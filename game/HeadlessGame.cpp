/*
 * Builds a windowless game in a fixed order and drives it frame by frame. The constructor clears
 * process-wide state, registers content and opens the saved values before the runtime exists, so
 * that the subsystems find all of it in place; Load and Frames then work on that runtime.
 */
#include "game/HeadlessGame.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/assets/SceneLoader.h"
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

namespace Vandrel {

HeadlessGame::HeadlessGame(unsigned seed, const std::filesystem::path& dataDir) {
    Korvask::Events::ResetAllSubscribers();
    Korvask::Core::FrameworkContext::Reset();
    GameContext::Reset();
    RegisterAllContent();
    Engine::Random::InitState(seed);
    Engine::Screen::SetResolution(540, 960);
    Engine::PlayerPrefs::Open(dataDir);
    runtime_ = std::make_unique<Engine::Runtime>();
    runtime_->AddSubsystem<Engine::InputSystem>();
    runtime_->AddSubsystem<Engine::EventSystem>();
    runtime_->AddSubsystem<Engine::TweenSystem>();
    runtime_->AddSubsystem<Engine::PhysicsWorld>();
    runtime_->AddSubsystem<Engine::AnimationSystem>();
    runtime_->AddSubsystem<Engine::UISystem>();
    runtime_->AddSubsystem<Engine::AdsMediation>();
}

HeadlessGame::~HeadlessGame() {
    // The runtime goes first, so objects that end with it can still reach the saved values before
    // they are closed.
    runtime_.reset();
    Engine::PlayerPrefs::Close();
}

void HeadlessGame::Load(const std::string& scenePath) {
    Korvask::Core::AutoLoader::LoadAutoLoadableObjects();
    Engine::SceneLoader::Load(scenePath);
}

void HeadlessGame::Frames(int count) {
    // The step is fixed, so Frames(120) is two seconds of frame time however long the machine
    // takes over it.
    for (int i = 0; i < count; ++i) runtime_->Frame(1.0f / 60.0f);
}

}  // namespace Vandrel
