#pragma once
// One run of the game: owns the engine Runtime and everything the run sets up around it
// (log sinks, prefs store, event trace, script). Windowed or headless by its options.
#include <memory>
#include <string>

#include "app/Options.h"
#include "engine/core/Runtime.h"

namespace Engine {
class Window;
class WindowServices;
}

namespace App {

class EventTrace;
class FrameStats;
class GpuStats;

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();

    /// Runs until quit, the frame limit or a failure; returns the process exit code. In a
    /// browser the frames run after Run returns (see MainLoop), so the app must outlive it.
    int Run();
    /// Ends the run as the destructor does (scene torn down, saves closed); runs once. The
    /// browser calls it when its loop ends or the page goes away.
    void Shutdown();

private:
    /// --check-content and --dump-track: read the content, print, and end.
    int RunContentTool();
    bool Prepare();
    void RegisterContent();
    void AddSubsystems();
    int Loop();
    int HeadlessLoop();
    int WindowedLoop();
    /// One frame of the windowed loop; false once the run is over.
    bool WindowedFrame();
    /// After the first frame: the start-up's work is done.
    void StartUpDone();
    int Finish();
    /// The one way a person ends the run (signal, window close, Escape): the same orderly
    /// quit as the game's own, with its reason in the log and exit code 0.
    static void RequestQuit(const std::string& reason);
    /// A key pressed in the window (or by a script): Escape quits, F3 toggles the debug overlay.
    void OnKey(const std::string& key);
    /// Turns a pending SIGINT or SIGTERM into a requested quit.
    static void CheckSignals();
    /// Quit was asked for, or the script ran out.
    bool RunEnded() const;

    Options options_;
    /// Seed of this run (given, or drawn once at start).
    unsigned seed_ = 0;
    /// Started before any thread, kept as long as the window (see WindowServices).
    std::unique_ptr<Engine::WindowServices> windowServices_;
    std::unique_ptr<Engine::Window> window_;
    std::unique_ptr<Engine::Runtime> runtime_;
    std::unique_ptr<EventTrace> trace_;
    /// Only with --frame-stats.
    std::unique_ptr<FrameStats> stats_;
    /// Only with --gpu-stats.
    std::unique_ptr<GpuStats> gpuStats_;
    /// Set by the script's `screenshot FILE`; saved after the frame is drawn.
    std::string pendingScreenshot_;
    int frame_ = 0;
    float delta_ = 1.0f / 60.0f;
    int exitCode_ = 0;
    bool shutDown_ = false;
};

}  // namespace App
