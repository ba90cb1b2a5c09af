#pragma once
// Sets up tweening at start-up and pauses and plays every tween with the application.
// Static service; its subscriptions last for the whole run.
#include "framework/core/IAutoLoadable.h"

namespace Korvask::Core {

class TweenManager : public IAutoLoadable {
public:
    /// One-time start-up: Subscribe, then InitializeTweening (runs once per context).
    static void Initialize();

    static void Subscribe();
    /// Recycling off, safe mode off, errors-only logging, room for 500 tweens and 100
    /// sequences, linear default ease, default update per rendered frame by scaled time.
    static void InitializeTweening();
    /// Pauses every tween and sequence.
    static void OnApplicationPaused();
    /// Plays every paused tween and sequence, also those game code had paused.
    static void OnApplicationResumed();
};

}  // namespace Korvask::Core
