// The order in which the game's subsystems take their turn in every step of a frame:
// scripted and bot input before the devices are read, layout before pointers are routed,
// tweens before the physics step (fixed-mode tweens move kinematic bodies) and before
// animation, the ad SDK's clock after the game moved, drawing last. Each pair of
// neighbours is a dependency the frame relies on, so the phases must stay strictly in
// this order.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FramePhase.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/AdsMediation.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "game/autoplay/AutoplayBot.h"

namespace {

template <class T>
std::pair<std::string, Engine::FramePhase> Entry(std::string name) {
    return {std::move(name), T::kPhase};
}

TEST(FramePhaseOrder, TheGamesSubsystemsRunInTheOrderTheFrameReliesOn) {
    const std::vector<std::pair<std::string, Engine::FramePhase>> inOrder{
        Entry<Engine::ScriptRunner>("ScriptRunner"),     Entry<Vandrel::AutoplayBot>("AutoplayBot"),
        Entry<Engine::InputSystem>("InputSystem"),       Entry<Engine::UISystem>("UISystem"),
        Entry<Engine::EventSystem>("EventSystem"),       Entry<Engine::TweenSystem>("TweenSystem"),
        Entry<Engine::AudioSystem>("AudioSystem"),       Entry<Engine::PhysicsWorld>("PhysicsWorld"),
        Entry<Engine::AnimationSystem>("AnimationSystem"), Entry<Engine::AdsMediation>("AdsMediation"),
        Entry<Engine::Renderer>("Renderer"),
    };
    for (size_t i = 1; i < inOrder.size(); ++i) {
        EXPECT_LT(inOrder[i - 1].second, inOrder[i].second)
            << inOrder[i - 1].first << " must run before " << inOrder[i].first;
    }
}

}  // namespace
