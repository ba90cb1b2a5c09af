#pragma once
// Frame and physics time of the run. Runtime writes it; everyone reads it through the
// static accessors. Headless runs use a fixed 1/60 s frame so they are repeatable.

namespace Engine {

class Time {
public:
    /// Scaled duration of the current frame (0 while timeScale is 0); inside FixedUpdate
    /// and physics callbacks it is the fixed step, as game code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Scaled time since start, seconds.
    static float time();
    static float unscaledTime();
    static float fixedTime();
    /// Frames completed since start.
    static int frameCount();
    static bool inFixedTimeStep();

    /// Whole state, reset by a fresh Runtime.
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float fixedDeltaTime = 0.02f;
        float timeScale = 1;
        double time = 0;
        double unscaledTime = 0;
        double fixedTime = 0;
        int frameCount = 0;
        bool inFixedStep = false;
        bool operator==(const State&) const = default;
    };
    static State& state();
};

}  // namespace Engine
