#pragma once
// The runtime of all tweens of a game: holds every top-level tween and sequence, advances
// them on the update they asked for, and pauses, plays or kills them all or by string id.
// One per game, owned by whoever creates it (the engine runs it as a subsystem; a test
// makes a fresh one). Tweens are created without naming an engine: they join the one made
// current with SetCurrent. Main thread only.
//
// Callbacks may kill or create tweens while Update runs: kills take effect at once, new
// tweens first move on the next Update. An exception thrown by a tween's setter or
// callbacks is logged with spdlog::error and kills that tween; the others go on.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UpdateType.h"

namespace Engine {

class TweenEngine {
public:
    TweenEngine();
    /// Kills every tween silently (no callbacks run during teardown) and stops being
    /// current if it was.
    ~TweenEngine();
    TweenEngine(const TweenEngine&) = delete;
    TweenEngine& operator=(const TweenEngine&) = delete;

    // Current engine
    /// The engine new tweens join; throws NullReferenceError when none is set.
    static TweenEngine& Current();
    static bool HasCurrent();
    /// Makes `engine` (or nobody, with nullptr) the engine new tweens join.
    static void SetCurrent(TweenEngine* engine);

    // Stepping
    /// Advances every playing top-level tween of update type `type`, each by
    /// `unscaledDelta` if it is time-scale independent, else by `scaledDelta`. Manual
    /// tweens only move through ManualUpdate.
    void Update(UpdateType type, float scaledDelta, float unscaledDelta);
    /// Advances the tweens of UpdateType::Manual.
    void ManualUpdate(float delta, float unscaledDelta);

    // Controls over every top-level tween and sequence (tweens inside sequences follow
    // their sequence)
    void PauseAll();
    /// Plays every paused tween, also those game code paused itself.
    void PlayAll();
    /// Kills them all; with `complete` each first jumps to its end (see Tween::Kill).
    void KillAll(bool complete = false);
    /// Id-based controls act on every top-level tween whose id equals `id`.
    void Kill(const std::string& id, bool complete = false);
    void Pause(const std::string& id);
    void Play(const std::string& id);

    // Queries
    /// Active, unpaused top-level tweens and sequences.
    int TotalPlayingTweens() const;
    /// Active top-level tweens and sequences, paused or not.
    int TotalActiveTweens() const;

    // Settings
    /// Reserves room for this many top-level tweens and sequences so that the steady state
    /// does not grow the list.
    void SetCapacity(int tweens, int sequences);
    /// Room reserved in the top-level list.
    std::size_t Capacity() const { return tweens_.capacity(); }
    /// Curve of new tweens.
    Ease defaultEase = Ease::Linear;
    /// Update type of new tweens and sequences.
    UpdateType defaultUpdateType = UpdateType::Normal;
    /// Whether new tweens and sequences advance by unscaled time.
    bool defaultTimeScaleIndependent = false;
    /// Stored for the game's start-up settings. Failures are always contained (a throwing
    /// tween is logged and killed), whichever value is set.
    void SetSafeMode(bool on) { safeMode_ = on; }
    bool SafeMode() const { return safeMode_; }
    /// When on, the engine logs only errors (it has no other messages today).
    void SetLogErrorsOnly(bool on) { logErrorsOnly_ = on; }
    bool LogErrorsOnly() const { return logErrorsOnly_; }
    /// Stored only: finished tweens are never reused, they are freed with their last handle.
    void SetAutoRecycle(bool on) { autoRecycle_ = on; }
    bool AutoRecycle() const { return autoRecycle_; }

private:
    friend class Tween;

    /// Takes a newly created tween into the top-level list.
    void Add(const TweenHandle& tween);
    /// Kills `tween` as asked; if that throws, logs and makes sure it is dead anyway.
    void KillContained(Tween& tween, bool complete);
    /// Drops dead and nested tweens from the top-level list (between updates only).
    void Compact();

    std::vector<TweenHandle> tweens_;
    int updateDepth_ = 0;
    bool needsCompaction_ = false;
    bool safeMode_ = false;
    bool logErrorsOnly_ = false;
    bool autoRecycle_ = false;
};

}  // namespace Engine
