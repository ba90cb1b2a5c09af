/*
 * Drives one run of the engine: each Frame call updates the clock, then alternates between scene
 * passes and subsystem callbacks, with destroys flushed just before the frame-end callbacks. A
 * paused frame branches off early into a reduced pass. Runtimes nest: a new one becomes current
 * and remembers the one before, which its destructor puts back. Standard exceptions from
 * subsystems and scene-loaded listeners are logged and the loop goes on, while those from a
 * scene's build function reach the caller.
 */
#include "engine/core/ContentLoad.h"
#include "engine/core/Runtime.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

namespace Engine {

namespace {
Runtime* g_current = nullptr;
}

Runtime::Runtime() : scene_(std::make_unique<Scene>()), previous_(g_current) {
    g_current = this;
    Time::state() = Time::State{};
    ContentLoad::Reset();  // a new run starts without a content fault
}

Runtime::~Runtime() {
    // Objects go first so their OnDestroy can still reach the subsystems.
    scene_->DestroyAll();
    while (!subsystems_.empty()) subsystems_.pop_back();
    // The scene outlives the subsystems, whose destructors may still use it, and this runtime
    // stays current until both are gone.
    scene_.reset();
    if (g_current == this) g_current = previous_;
}

Runtime& Runtime::Current() {
    if (!g_current) throw NullReferenceError("No engine Runtime exists");
    return *g_current;
}

bool Runtime::HasCurrent() { return g_current != nullptr; }

void Runtime::Schedule(Subsystem& subsystem, FramePhase phase) {
    // upper_bound finds the first entry of a later phase, so subsystems sharing a phase run in the
    // order they were added.
    const auto after = std::upper_bound(ordered_.begin(), ordered_.end(), phase,
                                        [](FramePhase p, const auto& entry) { return p < entry.first; });
    ordered_.insert(after, {phase, &subsystem});
}

template <class F>
void Runtime::ForEachSubsystem(F&& f) {
    for (size_t i = 0; i < ordered_.size(); ++i) {
        Subsystem* s = ordered_[i].second;
        try {
            f(*s);
        } catch (const std::exception& e) {
            LogCallbackException(fmt::format("Exception in engine subsystem: {}", e.what()), e.what());
        }
    }
}

void Runtime::Frame(float unscaledDelta) {
    const ProcessState::FrameScope frame;
    Time::State& t = Time::state();
    unscaledDelta = std::max(0.0f, unscaledDelta);
    t.frameCount += 1;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    if (isPaused()) {
        t.deltaTime = 0;
        PausedFrame();
        return;
    }
    // The cap affects game time only: at timeScale 1 and the default cap, a 1 s frame adds 1 to
    // unscaledTime but 0.3333 to time.
    t.deltaTime = std::min(unscaledDelta, maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    ForEachSubsystem([](Subsystem& s) { s.OnFrameStart(); });

    fixedAccumulator_ += t.deltaTime;
    const double step = t.fixedDeltaTime;
    // With a step of 0.02, an accumulated 0.05 runs two steps and carries 0.01 into the next
    // frame. The small tolerance keeps rounding error from delaying a step that is due.
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        t.inFixedStep = true;
        t.fixedTime += step;
        scene_->RunStarts();
        scene_->RunFixedUpdate();
        ForEachSubsystem([](Subsystem& s) { s.OnFixedStep(); });
        t.inFixedStep = false;
    }

    scene_->RunStarts();
    scene_->RunUpdate();
    scene_->RunRoutines();
    ForEachSubsystem([](Subsystem& s) { s.OnUpdate(); });
    scene_->RunLateUpdate();
    ForEachSubsystem([](Subsystem& s) { s.OnLateUpdate(); });
    ForEachSubsystem([](Subsystem& s) { s.OnRender(); });
    scene_->FlushDestroyQueue();
    ForEachSubsystem([](Subsystem& s) { s.OnFrameEnd(); });
}

void Runtime::PausedFrame() {
    // Takes the callback as a member pointer, so one RunsWhilePaused filter serves all the moments
    // below.
    auto phase = [this](void (Subsystem::*moment)()) {
        ForEachSubsystem([moment](Subsystem& s) {
            if (s.RunsWhilePaused()) (s.*moment)();
        });
    };
    phase(&Subsystem::OnFrameStart);
    scene_->RunPausedUpdate();
    phase(&Subsystem::OnUpdate);
    phase(&Subsystem::OnLateUpdate);
    phase(&Subsystem::OnRender);
    scene_->FlushDestroyQueue();
    phase(&Subsystem::OnFrameEnd);
}

void Runtime::LoadScene(const std::function<void()>& build) {
    scene_->UnloadNonPersistent();
    scene_->BeginBatch();
    try {
        build();
    } catch (...) {
        // The batch is closed on failure too. The old objects are already unloaded by then, and
        // neither subsystems nor listeners hear of a load.
        scene_->EndBatch();
        throw;
    }
    scene_->EndBatch();
    ForEachSubsystem([](Subsystem& s) { s.OnSceneLoaded(); });
    // Iterates a copy, so a listener may add or remove listeners: one added now waits for the next
    // load, one removed now is still called this time.
    auto listeners = sceneLoaded_;
    for (auto& [id, fn] : listeners) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackException(fmt::format("Exception in scene-loaded listener: {}", e.what()), e.what());
        }
    }
}

int Runtime::AddSceneLoadedListener(std::function<void()> listener) {
    const int id = nextListenerId_++;
    sceneLoaded_.emplace_back(id, std::move(listener));
    return id;
}

void Runtime::RemoveSceneLoadedListener(int id) {
    std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

void Runtime::NotifyFocus(bool hasFocus) { scene_->NotifyApplicationFocus(hasFocus); }
void Runtime::HoldPause(PauseHolder holder, bool paused) {
    const bool was = isPaused();
    const auto bit = static_cast<unsigned>(holder);
    // With both holders set the mask is 3; releasing the ad leaves 1, still paused, so no
    // notification goes out. Repeating a hold or a release changes nothing.
    pauseHolders_ = paused ? pauseHolders_ | bit : pauseHolders_ & ~bit;
    if (isPaused() != was) scene_->NotifyApplicationPause(isPaused());
}

}  // namespace Engine
