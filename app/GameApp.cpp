#include "app/GameApp.h"

#include <csignal>
#include <cmath>
#include <cstdio>
#include <iostream>

#include <spdlog/sinks/rotating_file_sink.h>

#include "app/ContentTools.h"
#include "app/EventScriptCommands.h"
#include "app/EventTrace.h"
#include "app/FrameStats.h"
#include "app/GameContent.h"
#include "app/GpuStats.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/ContentLoad.h"
#include "engine/core/Printable.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/script/InputScriptCommands.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Clock.h"
#include "engine/platform/ConsoleSink.h"
#include "engine/platform/Heap.h"
#include "engine/platform/MainLoop.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/script/ScriptRunner.h"
#include "engine/services/Analytics.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "framework/core/AutoLoader.h"
#include "framework/core/RequiredContent.h"

namespace App {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
constexpr const char* kMainScene = "scenes/main.json";

/// The folder this program lives in (empty when the system does not say).
std::filesystem::path ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

/// --assets when given; else the installed assets next to the program
/// (PREFIX/bin/plunger finds PREFIX/share/plunger), else the source tree it was built
/// from, else ./assets.
std::filesystem::path FindAssets(const std::filesystem::path& requested) {
    if (!requested.empty()) return requested;
    std::error_code ec;
    if (const std::filesystem::path dir = ExecutableDir(); !dir.empty()) {
        const std::filesystem::path installed = dir.parent_path() / "share" / "plunger";
        if (std::filesystem::is_regular_file(installed / kMainScene, ec)) return installed;
    }
#ifdef PLUNGER_SOURCE_ASSETS
    if (std::filesystem::is_directory(PLUNGER_SOURCE_ASSETS, ec)) return PLUNGER_SOURCE_ASSETS;
#endif
    return std::filesystem::current_path() / "assets";
}

constexpr size_t kLogFileBytes = 1024 * 1024;
constexpr size_t kLogFiles = 3;

/// Standard error only, until the run is known to start (no files yet).
void SetUpConsoleLog(bool verbose) {
    auto console = Engine::MakeConsoleSink();
    console->set_level(verbose ? spdlog::level::debug : spdlog::level::warn);
    auto logger = std::make_shared<spdlog::logger>("plunger", console);
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

/// The log file alone: what the run reports on standard error itself goes here too, so
/// the terminal shows it once.
std::shared_ptr<spdlog::logger>& FileLog() {
    static std::shared_ptr<spdlog::logger> log;
    return log;
}

/// Adds the rotating log file (plunger.log, then plunger.1.log ... plunger.3.log).
void AddFileLog(const std::filesystem::path& logDir) {
    std::error_code ec;
    std::filesystem::create_directories(logDir, ec);
    FileLog().reset();
    try {
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((logDir / "plunger.log").string(),
                                                                          kLogFileBytes, kLogFiles);
        file->set_level(spdlog::level::debug);
        spdlog::default_logger()->sinks().push_back(file);
        FileLog() = std::make_shared<spdlog::logger>("plunger-file", file);
        FileLog()->flush_on(spdlog::level::warn);
    } catch (const spdlog::spdlog_ex& e) {
        std::cerr << "plunger: cannot write the log file in " << Engine::Printable(logDir.string()) << ": "
                  << Engine::Printable(e.what()) << "\n";
    }
    // A log file that stops taking lines (a full disk) is reported once, not at every line.
    auto onError = [](const std::string& message) {
        static bool reported = false;
        if (reported) return;
        reported = true;
        std::cerr << "plunger: the log file cannot be written (" << Engine::Printable(message) << ")\n";
    };
    spdlog::default_logger()->set_error_handler(onError);
    if (FileLog()) FileLog()->set_error_handler(onError);
}

/// One line on standard error, "plunger: " + message with its control characters escaped,
/// and the same in the log file.
void Report(const std::string& message) {
    const std::string line = Engine::Printable(message);
    std::cerr << "plunger: " << line << "\n";
    if (FileLog()) FileLog()->error("{}", line);
}

// The last quit signal received, 0 when none: set by the handler, read by the frame loop.
volatile std::sig_atomic_t g_quitSignal = 0;

extern "C" void OnQuitSignal(int signal) { g_quitSignal = signal; }

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {
    // Ours, not the platform's: SDL would turn them into a window close and the log could
    // not say which (the desktop window and audio tell SDL to leave them alone).
    g_quitSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

void GameApp::RequestQuit(const std::string& reason) {
    if (Engine::Application::quitRequested()) return;
    spdlog::info("Quit requested: {}", reason);
    Engine::Application::Quit(0, reason);
}

void GameApp::CheckSignals() {
    const int signal = g_quitSignal;
    if (signal == 0) return;
    g_quitSignal = 0;
    RequestQuit(signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal " + std::to_string(signal));
}

void GameApp::OnKey(const std::string& key) {
    if (key == "Escape") RequestQuit("Escape pressed");
    if (key == "F3") {
        Engine::Application::SetDebugOverlay(!Engine::Application::debugOverlay());
        spdlog::info("Debug overlay {}", Engine::Application::debugOverlay() ? "on" : "off");
    }
}

GameApp::~GameApp() { Shutdown(); }

void GameApp::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    gpuStats_.reset();  // it reads the renderer, which goes with the runtime
    runtime_.reset();
    Engine::Analytics::SetObserver(nullptr);
    Engine::Analytics::Close();
    trace_.reset();
    window_.reset();
    windowServices_.reset();
    Engine::PlayerPrefs::Close();
    spdlog::default_logger()->flush();
}

int GameApp::Run() {
    try {
        if (options_.checkContent || !options_.dumpTrack.empty()) return RunContentTool();
        if (!Prepare()) return 2;
        return Loop();
    } catch (const Engine::DisplayUnavailableError& e) {
        Engine::ReportDisplayFailure(e, std::cerr);
        return 2;
    } catch (const Engine::ScriptError& e) {
        Report(e.what());
        return 2;
    } catch (const Engine::InvalidArgumentError& e) {
        Report(e.what());
        return 2;
    } catch (const Engine::ContentError& e) {
        Report(std::string("content error: ") + (Engine::ContentLoad::failed() ? Engine::ContentLoad::fault() : e.what()));
        return 2;
    } catch (const std::exception& e) {
        if (Engine::ContentLoad::failed()) {
            Report("content error: " + Engine::ContentLoad::fault());
            return 2;
        }
        Report(e.what());
        return 1;
    }
}

int GameApp::RunContentTool() {
    const std::filesystem::path assets = FindAssets(options_.assetsDir);
    if (!std::filesystem::is_directory(assets)) {
        std::cerr << "plunger: assets folder not found: " << assets.string() << " (use --assets DIR)\n";
        return 2;
    }
    // A tool run reads content only: no data directory, log file, window or scene; its
    // standard output is the tool's answer, so the log keeps to warnings on stderr.
    auto logger = std::make_shared<spdlog::logger>("plunger", Engine::MakeConsoleSink());
    logger->set_level(options_.verbose ? spdlog::level::debug : spdlog::level::warn);
    spdlog::set_default_logger(logger);
    Engine::Application::SetHeadless(true);
    Engine::Application::SetAssetsPath(std::filesystem::absolute(assets));
    Engine::Resources::SetRoot(std::filesystem::absolute(assets));
    RegisterContent();
    runtime_ = std::make_unique<Engine::Runtime>();
    if (options_.checkContent) return CheckContent(std::cout, std::cerr);
    return DumpTrack(options_.dumpTrack, std::cout, std::cerr);
}

bool GameApp::Prepare() {
    // Everything that can refuse the run is checked before anything is written, so a run
    // that stops before it starts leaves the data directory as it was.
    SetUpConsoleLog(options_.verbose);
    const std::filesystem::path assets = FindAssets(options_.assetsDir);
    if (!std::filesystem::is_directory(assets)) {
        Report("assets folder not found: " + assets.string() + " (use --assets DIR)");
        return false;
    }
    if (options_.headless && options_.frames < 0 && options_.script.empty() && !RunsUntilDone(options_)) {
        Report("a headless run needs --frames, --script or --autoplay to end");
        return false;
    }

    Engine::Application::SetHeadless(options_.headless);
    Engine::Application::SetAssetsPath(std::filesystem::absolute(assets));
    Engine::Application::SetPersistentDataPath(std::filesystem::absolute(options_.dataDir));
    Engine::Application::ResetQuit();
    Engine::ContentLoad::Reset();
    Engine::Application::SetDebugOverlay(options_.debugOverlay);
    Engine::Resources::SetRoot(std::filesystem::absolute(assets));
    // The window's services come first: their start may fork, which is only safe while
    // this is the process's one thread (see WindowServices).
    if (!options_.headless) windowServices_ = std::make_unique<Engine::WindowServices>();
    // Content files are parsed on other threads while the window, the subsystems and the
    // saved values are set up; the first listing of content takes them from there.
    Engine::Resources::Prefetch();
    seed_ = options_.seed.value_or(static_cast<unsigned>(std::random_device{}()));
    Engine::Random::InitState(seed_);
    Engine::Clock::SetDay(options_.localDay);
    Engine::Screen::SetResolution(options_.width, options_.height);

    RegisterContent();
    if (!options_.headless) {
        Engine::WindowOptions w;
        w.width = options_.width;
        w.height = options_.height;
        // A size asked for is kept exactly (tests, screenshots); the default fits the display.
        w.fitDisplay = !options_.resolutionGiven;
        // The templates and settings are read into the store while the window is made;
        // start-up then finds them there. Reading writes nothing, so a window that cannot
        // be made still leaves everything as it was.
        Engine::Resources::ReadAhead();
        try {
            window_ = std::make_unique<Engine::Window>(w);
        } catch (...) {
            Engine::Resources::WaitReadAhead();
            throw;
        }
        Engine::Resources::WaitReadAhead();
    }
    if (!options_.traceEvents.empty()) trace_ = std::make_unique<EventTrace>(options_.traceEvents);
    runtime_ = std::make_unique<Engine::Runtime>();
    AddSubsystems();
    if (!options_.script.empty()) {
        auto& script = runtime_->GetSubsystem<Engine::ScriptRunner>();
        // With the bot playing, the bot ends the run; a script then only sets the scene.
        script.SetEndsRunWhenUsedUp(!RunsUntilDone(options_));
        script.LoadFile(options_.script);
    }

    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        Report("cannot create the data directory " + options_.dataDir.string() + ": " + ec.message());
        return false;
    }
    AddFileLog(options_.logDir);
    spdlog::info("{} with assets from {}, data in {}", VersionLine(), std::filesystem::absolute(assets).string(),
                 std::filesystem::absolute(options_.dataDir).string());
    if (window_) spdlog::info("Window ready: {}", window_->glDescription());
    Engine::PlayerPrefs::Open(options_.dataDir);
    Engine::Analytics::Open(options_.dataDir);
    if (trace_) {
        Engine::Analytics::SetObserver([this](const std::string& name, const nlohmann::ordered_json& parameters) {
            trace_->Write("analytics:" + name, nlohmann::ordered_json::array({parameters}));
        });
        runtime_->GetSubsystem<Engine::AudioSystem>().SetObserver([this](const std::string& sound, const std::string& trigger) {
            trace_->Write("sound:" + sound, nlohmann::ordered_json::array({trigger}));
        });
    }

    // Start-up runs before the first scene exists, so every scene component finds its
    // settings and pools ready. All of it reads and builds content: whatever fails in it,
    // the scene's components waking and the first level's build included, ends the run
    // here with the fault's one line.
    Engine::ContentLoad::Run([] {
        Korvask::Core::AutoLoader::LoadAutoLoadableObjects();
        // Missing pooled templates and settings fail here, once, not at every later use.
        Korvask::Core::RequiredContent::Check(kMainScene);
        Engine::SceneLoader::Load(kMainScene);
    });
    if (Engine::ContentLoad::failed()) throw Engine::ContentError(Engine::ContentLoad::fault());
    return true;
}

void GameApp::RegisterContent() { RegisterAllContent(); }

void GameApp::AddSubsystems() {
    auto& script = runtime_->AddSubsystem<Engine::ScriptRunner>();
    runtime_->AddSubsystem<Engine::InputSystem>();
    runtime_->AddSubsystem<Engine::EventSystem>();
    runtime_->AddSubsystem<Engine::TweenSystem>();
    runtime_->AddSubsystem<Engine::PhysicsWorld>();
    runtime_->AddSubsystem<Engine::AnimationSystem>();
    auto& ui = runtime_->AddSubsystem<Engine::UISystem>();
    // Sound: the speakers in a window, the WAV file when capturing (which replaces them,
    // so the game clock alone decides every sample), silence otherwise. Its content is
    // synthesised before start-up, which subscribes the table's events.
    Engine::AudioSystemSettings audio;
    audio.openDevice = window_ != nullptr && options_.audioOut.empty();
    audio.captureFile = options_.audioOut;
    audio.seed = seed_;
    runtime_->AddSubsystem<Engine::AudioSystem>(audio).LoadContent();
    if (window_) {
        auto& renderer = runtime_->AddSubsystem<Engine::Renderer>(options_.msaa, options_.renderScale);
        ui.InstallOverlay(renderer);
        if (!options_.gpuStats.empty()) gpuStats_ = std::make_unique<GpuStats>(renderer);
    }
    Engine::RegisterInputScriptCommands(script);
    RegisterEventScriptCommands(script);
    const bool windowed = window_ != nullptr;
    script.AddCommand(
        "screenshot", 1, 1,
        [this](const Engine::ScriptCommand& c, const Engine::ScriptRunner::Progress&) {
            pendingScreenshot_ = c.args[0];
            return true;
        },
        [windowed](const Engine::ScriptCommand& c) {
            if (!windowed) throw Engine::ScriptError("line " + std::to_string(c.line) + ": screenshot needs a window");
        });
    // Resizes the window as a person dragging its corner would (tests of the letterbox).
    script.AddCommand(
        "window-size", 2, 2,
        [this](const Engine::ScriptCommand& c, const Engine::ScriptRunner::Progress&) {
            window_->Resize(std::stoi(c.args[0]), std::stoi(c.args[1]));
            return true;
        },
        [windowed](const Engine::ScriptCommand& c) {
            if (!windowed) throw Engine::ScriptError("line " + std::to_string(c.line) + ": window-size needs a window");
            for (const std::string& side : c.args) {
                if (side.empty() || side.size() > 5 || side.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(side) < 1)
                    throw Engine::ScriptError("line " + std::to_string(c.line) + ": window-size takes two sizes in pixels, got '" +
                                              side + "'");
            }
        });
    // Keys and the window's close button as a person uses them: in a window they go through
    // the window's event queue like real ones.
    script.AddCommand(
        "key", 1, 1,
        [this](const Engine::ScriptCommand& c, const Engine::ScriptRunner::Progress&) {
            if (window_)
                window_->PushKey(c.args[0]);
            else
                OnKey(c.args[0]);
            return true;
        },
        [](const Engine::ScriptCommand& c) {
            if (!Engine::Window::KnowsKey(c.args[0]))
                throw Engine::ScriptError("line " + std::to_string(c.line) + ": unknown key '" + c.args[0] + "'");
        });
    script.AddCommand(
        "close-window", 0, 0,
        [this](const Engine::ScriptCommand&, const Engine::ScriptRunner::Progress&) {
            if (window_) window_->PushClose();
            return true;
        },
        [windowed](const Engine::ScriptCommand& c) {
            if (!windowed) throw Engine::ScriptError("line " + std::to_string(c.line) + ": close-window needs a window");
        });
    AddGameSubsystems(*runtime_, script, options_);
}

bool GameApp::RunEnded() const {
    return Engine::Application::quitRequested() || runtime_->GetSubsystem<Engine::ScriptRunner>().runOver();
}

int GameApp::Loop() {
    if (!options_.frameStats.empty()) stats_ = std::make_unique<FrameStats>();
    return window_ ? WindowedLoop() : HeadlessLoop();
}

int GameApp::HeadlessLoop() {
    for (int frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        CheckSignals();
        if (Engine::Application::quitRequested()) break;
        if (stats_) stats_->BeginFrame();
        runtime_->Frame(kHeadlessFrame);
        Engine::PlayerPrefs::RetrySave();
        if (stats_) {
            stats_->BeforeSwap();
            stats_->EndFrame();
        }
        if (frame == 0) StartUpDone();
        if (RunEnded()) break;
    }
    return Finish();
}

int GameApp::WindowedLoop() {
    auto& input = runtime_->GetSubsystem<Engine::InputSystem>();
    window_->onPointer = [&input](const Engine::DevicePointer& pointer) { input.HandleDevice(pointer); };
    window_->onFocus = [this](bool focused) { runtime_->NotifyFocus(focused); };
    window_->onPause = [this](bool paused) { runtime_->NotifyPause(paused); };
    window_->onKey = [this](const std::string& key) { OnKey(key); };
    frame_ = 0;
    delta_ = 1.0f / 60.0f;
    exitCode_ = 0;
    Engine::MainLoop::Run(
        [this] {
            if (Engine::MainLoop::Blocks()) return WindowedFrame();
            // In a browser the frames run after Run has returned, outside its error handling.
            try {
                return WindowedFrame();
            } catch (const std::exception& e) {
                std::cerr << "plunger: " << e.what() << "\n";
                spdlog::error("Run stopped: {}", e.what());
                return false;
            }
        },
        [this] {
            exitCode_ = Finish();
            // Nothing destroys an app whose loop ran in the browser: end the run as an exit would.
            if (!Engine::MainLoop::Blocks()) Shutdown();
        });
    return exitCode_;
}

void GameApp::StartUpDone() {
    // Content was parsed on helper threads; the templates need only their components'
    // fields of it. The rest is freed there, where the main thread never reuses it, and
    // handed back before the level's first draws (textures, shaders) take their own. Here,
    // after the first frame is shown, it costs the start-up nothing.
    Engine::Resources::DropTemplateDocuments();
    Engine::Heap::ReturnFreePages();
}

bool GameApp::WindowedFrame() {
    if (!runtime_) return false;  // shut down from outside the loop (a page closing)
    if (options_.frames >= 0 && frame_ >= options_.frames) return false;
    const int lastFrame = options_.frames < 0 ? -1 : options_.frames - 1;
    const int shotFrame = options_.screenshotFrame >= 0 ? options_.screenshotFrame : lastFrame;
    // With no frame named, the picture is of the game itself: the first frame the splash
    // no longer covers.
    const bool shootAfterSplash = !options_.screenshot.empty() && shotFrame < 0;
    if (stats_) stats_->BeginFrame();
    window_->PollEvents();
    CheckSignals();
    if (window_->closeRequested()) RequestQuit("window closed");
    if (Engine::Application::quitRequested()) return false;
    // Scripted runs keep the fixed frame so they replay the same way on any machine.
    runtime_->Frame(options_.script.empty() ? std::min(delta_, 0.1f) : kHeadlessFrame);
    // Values a locked or full file refused wait in memory; this writes them once it lets go.
    Engine::PlayerPrefs::RetrySave();
    if (gpuStats_) gpuStats_->Record();
    const bool lastOfRun = RunEnded() || frame_ == lastFrame;
    const bool splashGone = shootAfterSplash && frame_ > 0 && !SplashCovers(runtime_->scene());
    const bool shoot = !options_.screenshot.empty() &&
                       (frame_ == shotFrame || (shotFrame < 0 && (lastOfRun || splashGone)));
    if (shoot) window_->SaveScreenshot(options_.screenshot);
    if (!pendingScreenshot_.empty()) {
        window_->SaveScreenshot(pendingScreenshot_);
        pendingScreenshot_.clear();
    }
    if (stats_) stats_->BeforeSwap();
    window_->SwapBuffers();
    if (stats_) stats_->EndFrame();
    if (frame_ == 0) StartUpDone();
    ++frame_;
    // A screenshot run ends with its picture.
    if (shoot || RunEnded()) return false;
    delta_ = window_->PaceFrame(Engine::Application::targetFrameRate());
    return true;
}

namespace {

/// FNV-1a over every object's name and rounded world placement, in hierarchy order.
std::uint64_t StateHash(const Engine::Scene& scene) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const Engine::GameObject* root : scene.roots()) {
        root->VisitTree(true, [&](const Engine::GameObject& go) {
            mix(go.name().data(), go.name().size());
            const bool active = go.activeInHierarchy();
            mix(&active, sizeof active);
            const glm::vec3 p = go.transform().position();
            const glm::quat q = go.transform().rotation();
            // Millimetre rounding keeps the hash stable against last-bit noise in printing.
            const std::int64_t values[7] = {std::llround(p.x * 1000), std::llround(p.y * 1000), std::llround(p.z * 1000),
                                            std::llround(q.w * 1000), std::llround(q.x * 1000), std::llround(q.y * 1000),
                                            std::llround(q.z * 1000)};
            mix(values, sizeof values);
            return true;
        });
    }
    return hash;
}

}  // namespace

int GameApp::Finish() {
    // Here rather than after the loop: in a browser the loop returns before its frames run.
    if (stats_) stats_->Write(options_.frameStats);
    if (gpuStats_) gpuStats_->Write(options_.gpuStats);
    // A level built during the run that turned out broken ends it as a broken start does.
    if (Engine::ContentLoad::failed()) {
        spdlog::info("Run ended: content fault");
        Report("content error: " + Engine::ContentLoad::fault());
        return 2;
    }
    if (Engine::Application::quitRequested())
        spdlog::info("Run ended: {} (exit code {})", Engine::Application::quitReason(), Engine::Application::exitCode());
    else
        spdlog::info("Run ended: its last frame (--frames {})", options_.frames);
    if (options_.printStateHash) std::printf("state-hash %016llx\n", static_cast<unsigned long long>(StateHash(runtime_->scene())));
    auto& script = runtime_->GetSubsystem<Engine::ScriptRunner>();
    if (!script.failure().empty()) {
        Report(script.failure());
        return script.failureCode();
    }
    // Files the run was asked to write but could not: said once, at the end, so the run
    // itself played as it would have.
    std::string lost = trace_ ? trace_->failure() : std::string();
    if (lost.empty()) lost = runtime_->GetSubsystem<Engine::AudioSystem>().sinkFailure();
    if (!lost.empty()) {
        Report(lost);
        return 2;
    }
    return Engine::Application::exitCode();
}

}  // namespace App
