/*
 * Steps, controls and drops tweens held in one flat list of handles. Update walks the list by
 * index and contains what a tween throws; dead or nested entries are only flagged on the way, and
 * Compact erases them once the outermost Update is done. Kill and KillAll raise the same flag, so
 * the tweens they kill keep their slots until an Update ends. Add appends to the list, and
 * `current` is a plain pointer to an engine owned elsewhere, cleared when that engine is
 * destroyed.
 */
#include "engine/tween/TweenEngine.h"

#include <algorithm>
#include <exception>

#include <spdlog/spdlog.h>

#include "engine/core/Exceptions.h"

namespace Engine {
namespace {

TweenEngine* current = nullptr;

std::string Describe(const Tween& tween) {
    const char* kind = tween.IsSequence() ? "Sequence" : "Tween";
    return tween.HasId() ? std::string(kind) + " '" + tween.GetId() + "'" : std::string(kind) + " (no id)";
}

}  // namespace

TweenEngine::TweenEngine() = default;

TweenEngine::~TweenEngine() {
    // Entries still waiting for compaction are included, so Die and Release can reach a tween that
    // is already dead or that sits in a sequence.
    for (const TweenHandle& tween : tweens_) {
        tween->Die(false);
        tween->Release();
    }
    if (current == this) current = nullptr;
}

// Current engine

TweenEngine& TweenEngine::Current() {
    if (!current)
        throw NullReferenceError("No TweenEngine is current: create one and call TweenEngine::SetCurrent");
    return *current;
}

bool TweenEngine::HasCurrent() { return current != nullptr; }

void TweenEngine::SetCurrent(TweenEngine* engine) { current = engine; }

// Stepping

void TweenEngine::Update(UpdateType type, float scaledDelta, float unscaledDelta) {
    // A callback may call ManualUpdate and so enter Update again. The depth count keeps that inner
    // call from compacting the list while the outer walk still relies on its indices.
    ++updateDepth_;
    // Tweens created by callbacks land past `count` and wait for the next Update; the list
    // only grows while we walk it, so indices stay valid.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = tweens_[i].get();
        if (tween->killed_ || tween->nested_) {
            needsCompaction_ = true;
            continue;
        }
        if (!tween->playing_ || tween->updateType_ != type) continue;
        const float delta = tween->independent_ ? unscaledDelta : scaledDelta;
        // An exception leaving this loop would skip the --updateDepth_ below, the depth would not
        // return to 0 and the list would no longer be compacted.
        try {
            tween->Advance(delta);
        } catch (const std::exception& error) {
            spdlog::error("{} failed and was killed: {}", Describe(*tween), error.what());
            KillContained(*tween, false);
        } catch (...) {
            spdlog::error("{} failed with an unknown exception and was killed", Describe(*tween));
            KillContained(*tween, false);
        }
        // Advance may have finished the tween, or a callback may have killed it.
        if (tween->killed_) needsCompaction_ = true;
    }
    --updateDepth_;
    if (updateDepth_ == 0 && needsCompaction_) Compact();
}

void TweenEngine::ManualUpdate(float delta, float unscaledDelta) { Update(UpdateType::Manual, delta, unscaledDelta); }

void TweenEngine::Compact() {
    needsCompaction_ = false;
    // remove_if applies the predicate exactly once per element, so releasing inside it happens
    // once for each dropped tween. A tween that is both killed and nested is dropped without a
    // release here.
    const auto gone = [](const TweenHandle& tween) {
        if (!tween->killed_ && !tween->nested_) return false;
        // Nested tweens now belong to their sequence, which releases them when it dies.
        if (tween->killed_ && !tween->nested_) tween->Release();
        return true;
    };
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), gone), tweens_.end());
}

// Controls

void TweenEngine::PauseAll() {
    for (const TweenHandle& tween : tweens_)
        if (!tween->nested_) tween->Pause();
}

void TweenEngine::PlayAll() {
    for (const TweenHandle& tween : tweens_)
        if (!tween->nested_) tween->Play();
}

void TweenEngine::KillAll(bool complete) {
    // Only the tweens alive now: ones created by completion callbacks survive.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // This refers to the tween itself, not to its slot, so it stays valid when a completion
        // callback adds a tween and the vector reallocates.
        Tween& tween = *tweens_[i];
        if (!tween.nested_) KillContained(tween, complete);
    }
    // Erasing here would shift the list under an Update that is running when a callback calls
    // this.
    needsCompaction_ = true;
}

void TweenEngine::Kill(const std::string& id, bool complete) {
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (!tween.nested_ && tween.GetId() == id) KillContained(tween, complete);
    }
    needsCompaction_ = true;
}

void TweenEngine::Pause(const std::string& id) {
    for (const TweenHandle& tween : tweens_)
        if (!tween->nested_ && tween->GetId() == id) tween->Pause();
}

void TweenEngine::Play(const std::string& id) {
    for (const TweenHandle& tween : tweens_)
        if (!tween->nested_ && tween->GetId() == id) tween->Play();
}

void TweenEngine::KillContained(Tween& tween, bool complete) {
    // A tween can be dead already, for example when its callback killed it and then threw;
    // returning here keeps OnKill from running again.
    if (tween.killed_) return;
    try {
        tween.Kill(complete);
    } catch (const std::exception& error) {
        spdlog::error("{} failed while being killed: {}", Describe(tween), error.what());
    } catch (...) {
        spdlog::error("{} failed with an unknown exception while being killed", Describe(tween));
    }
    // If OnKill itself threw, the tween is already marked killed and the logged error is enough.
    if (tween.killed_) return;
    // Its completion threw before it could die: finish it off, still running OnKill once.
    try {
        tween.Die(true);
    } catch (const std::exception& error) {
        spdlog::error("{} OnKill failed: {}", Describe(tween), error.what());
    } catch (...) {
        spdlog::error("{} OnKill failed with an unknown exception", Describe(tween));
    }
}

// Queries

int TweenEngine::TotalPlayingTweens() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenHandle& tween) {
        return !tween->nested_ && tween->IsPlaying();
    }));
}

int TweenEngine::TotalActiveTweens() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const TweenHandle& tween) {
        return !tween->nested_ && tween->IsActive();
    }));
}

void TweenEngine::SetCapacity(int tweens, int sequences) {
    // Checked before the casts, because -1 cast to size_t would become a huge request. The sum is
    // made in size_t so that two large ints cannot overflow.
    if (tweens < 0 || sequences < 0)
        throw InvalidArgumentError("TweenEngine capacity must be >= 0, got " + std::to_string(tweens) +
                                   " tweens and " + std::to_string(sequences) + " sequences");
    tweens_.reserve(static_cast<std::size_t>(tweens) + static_cast<std::size_t>(sequences));
}

void TweenEngine::Add(const TweenHandle& tween) {
    tweens_.push_back(tween);
}

}  // namespace Engine
