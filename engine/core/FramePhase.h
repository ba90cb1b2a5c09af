#pragma once
// The phases of a frame's subsystems, in the order they run: the one list that decides
// which subsystem goes first in every step of the frame (frame start, fixed step, update,
// late update, render, frame end, scene loaded). Each subsystem names its phase in a
// `static constexpr FramePhase kPhase`; subsystems of the same phase run in the order they
// were added to the Runtime.
#include <cstdint>

namespace Engine {

enum class FramePhase : std::uint8_t {
    /// Scripted moves and commands (ScriptRunner): they stand in for the player's hand, so
    /// they come before anything reads input.
    Script,
    /// The autoplay bot's finger, placed as a script's would be.
    Bot,
    /// Devices read into pointer and key state (InputSystem).
    Input,
    /// Screen layout, so pointers are routed to where the widgets are now (UISystem).
    Layout,
    /// Pointers routed to widgets and game objects (EventSystem).
    PointerRouting,
    /// Tweens: the fixed-mode ones before the physics step, the others before animation.
    Tweens,
    /// Sound output (AudioSystem).
    Audio,
    /// The physics step and its contact callbacks (PhysicsWorld).
    Physics,
    /// Skeletal animation of the moved objects (AnimationSystem).
    Animation,
    /// The advertising SDK's clock (AdsMediation).
    Services,
    /// Drawing, once everything moved (Renderer).
    Render,
};

}  // namespace Engine
